#pragma once

// Setting up the topic table of an open database.

#include <QLocale>
#include <QString>
#include <QStringList>

#include "kb/topic_table.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan {

/// The field list a missing topic table is created from.
std::vector<DbfField> TopicTableFields();

/// Prepares a closed table for the topic table at `dbfPath`: the field list, the record-count
/// repair on, shared use. The caller opens it.
void ConfigureTopicTable(TTzDbf& table, const QString& dbfPath);

/// The checks that follow every open of the topic table, in order: a table with at most one
/// record gets a blank record appended; a missing or changed reserved record is (re)written;
/// the identifier cache is emptied. Returns the keyword texts of the table for the keyword
/// drop-down, sorted and without duplicates.
QStringList CheckTopicTableAfterOpen(TopicTable& topics, const QLocale& locale = QLocale::system());

}  // namespace vorlan
