// The read-ahead window turns a forward scan into few system reads and stays correct at the end
// of the file and after invalidation.

#include "platform/dbf/read_ahead_reader.h"

#include <gtest/gtest.h>

#include "dbf_test_support.h"

namespace vorlan::dbf {
namespace {

class ReadAheadReaderTest : public dbf_test::DbfTest {
 protected:
  void SetUp() override {
    QByteArray bytes;
    for (int i = 0; i < kRecords; ++i)
      bytes += QByteArray::number(i).rightJustified(kRecordSize, ' ');
    dbf_test::WriteAll(Path("data"), bytes);
    file_ = PosixFile::Open(Path("data"));
    reader_.Attach(&file_);
  }

  // Reads every record in order and checks its content; returns the system reads it took.
  int64_t Scan() {
    const int64_t before = file_.ReadCalls();
    for (int i = 0; i < kRecords; ++i) {
      size_t available = 0;
      const char* p = reader_.Read(int64_t{i} * kRecordSize, kRecordSize, &available);
      EXPECT_EQ(available, size_t{kRecordSize});
      EXPECT_EQ(QByteArray(p, kRecordSize).trimmed().toInt(), i);
    }
    return file_.ReadCalls() - before;
  }

  static constexpr int kRecords = 10000;
  static constexpr int kRecordSize = 578;
  PosixFile file_;
  ReadAheadReader reader_;
};

TEST_F(ReadAheadReaderTest, WindowMakesAScanCheap) {
  EXPECT_EQ(Scan(), kRecords);  // no window: one read per record
  reader_.SetWindow(45000);
  EXPECT_LE(Scan(), kRecords * kRecordSize / (45000 - kRecordSize) + 1);
}

TEST_F(ReadAheadReaderTest, EndOfFileAndInvalidation) {
  reader_.SetWindow(45000);
  size_t available = 0;
  const int64_t last = int64_t{kRecords - 1} * kRecordSize;
  reader_.Read(last, kRecordSize * 4, &available);
  EXPECT_EQ(available, size_t{kRecordSize});  // cut at the end of the file
  reader_.Read(last + kRecordSize, 10, &available);
  EXPECT_EQ(available, 0u);

  const QByteArray changed = QByteArray("changed").rightJustified(kRecordSize, ' ');
  file_.WriteAt(0, changed.constData(), changed.size());
  reader_.Read(0, kRecordSize, &available);  // the window holds the old bytes
  reader_.Invalidate();
  const char* p = reader_.Read(0, kRecordSize, &available);
  EXPECT_EQ(QByteArray(p, kRecordSize), changed);
}

}  // namespace
}  // namespace vorlan::dbf
