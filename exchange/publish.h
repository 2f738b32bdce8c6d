#pragma once

// Publishing topics as readable files: Markdown (one ".md" per topic, its text in a fenced code
// block in the topic's language) or HTML (one self-contained page per topic), one folder per
// tree folder, and an index page with the tree. This is how topics leave the program for a
// browser or a code-hosting site; nothing here reads such files back.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "exchange/exchange_file.h"
#include "platform/files/safe_file.h"
#include "platform/syntax/syntax_scheme.h"

namespace vorlan {

enum class PublishFormat { kMarkdown, kHtml };

/// A file or folder name made from `name` that every common file system accepts: characters
/// that some system forbids (control characters, < > : " / \ | ? *) become "_", trailing dots
/// and blanks are dropped, a reserved device name (CON, NUL, COM1, ...) gets "_" in front, an
/// empty result is "_", and the name is cut to 100 characters.
QString SafeFileName(const QString& name);

/// The info string of a fenced code block for a syntax scheme name ("C++ (Builder)" -> "cpp"),
/// or "" when the scheme has no common language name.
QString FenceLanguage(const QString& syntax);

/// The Markdown text of one topic: its name as a heading, its keywords, and its text in a fence
/// longer than any run of backticks inside it.
QString TopicMarkdown(const ExchangeRecord& topic);

/// The HTML page of one topic, with its own style sheet and no outside resources. With a
/// scheme its text is coloured as the editor shows it: each run of a style in a span whose
/// class the page's style sheet gives the style's colours and font attributes.
QString TopicHtml(const ExchangeRecord& topic, const TSyntaxScheme* scheme = nullptr);

/// Writes `topics` below `folder` in `format`: the folder path of each record (without the
/// exporting tree's root) becomes nested folders, each topic one file named by SafeFileName
/// (same names in one folder, ignoring case, get " (2)", " (3)", ...), and an index page
/// ("index.md" or "index.html") lists the tree with links. HTML pages take the scheme of each
/// topic's syntax from `schemesFolder` as the program does (none found: plain text). Returns the
/// files written, in record order (the index last); on a failure nothing more is written and
/// `error` says why. `options.ownerOnly` makes every file and every folder it creates the
/// user's alone (the topics of an encrypted database).
std::optional<QStringList> PublishTopics(const std::vector<ExchangeRecord>& topics,
                                         const QString& folder, PublishFormat format,
                                         const QString& schemesFolder, QString* error = nullptr,
                                         FileOps& ops = PosixFileOps(), WriteOptions options = {});

}  // namespace vorlan
