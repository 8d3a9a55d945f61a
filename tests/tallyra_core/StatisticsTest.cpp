// The statistics of a set of results and of a questionnaire's questions, on hand-made data files
// whose figures are worked out beside each check.

#include "tallyra/core/Statistics.h"
#include "tests/support/TempFolder.h"
#include "tests/tallyra_core/DataFiles.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

using test::DataText;
using test::MakeRecord;

class StatisticsTest : public ::testing::Test {
 protected:
  Statistics Compute(const std::vector<ResultRecord>& records, StatisticsRequest request = {}) {
    test::WriteFile(path_, DataText(records));
    return ComputeStatistics(path_, request);
  }
  static StatisticsRequest Unit(ScoreUnit unit) {
    StatisticsRequest request;
    request.unit = unit;
    return request;
  }

  test_support::TempFolder dir_;
  std::string path_ = dir_.File("mt.dat");
};

QuestionEntry Entry(const std::string& theme, const std::string& title, int score,
                    const std::string& started, const std::string& ended) {
  QuestionEntry entry;
  entry.Theme = theme;
  entry.QuestionTitle = title;
  entry.QuestionScore = score;
  entry.StartedAt = started;
  entry.EndedAt = ended;
  return entry;
}

ResultRecord WithEntries(ResultRecord record, std::vector<QuestionEntry> entries) {
  record.Questions = std::move(entries);
  record.LastQuestionIndex = static_cast<int>(record.Questions.size()) - 1;
  return record;
}

TEST_F(StatisticsTest, OddCountInBothUnits) {
  const std::vector<ResultRecord> records{MakeRecord("A", "Q", 50), MakeRecord("B", "Q", 80),
                                          MakeRecord("C", "Q", 95)};
  // Percent: mean 75, median 80; deviations -25, 5, 20: (625 + 25 + 400) / 3 = 350, root 18.708.
  const ScoreFigures percent = Compute(records, Unit(ScoreUnit::Percent)).scores;
  EXPECT_EQ(percent.count, 3);
  EXPECT_DOUBLE_EQ(percent.mean, 75);
  EXPECT_DOUBLE_EQ(percent.median, 80);
  EXPECT_DOUBLE_EQ(percent.lowest, 50);
  EXPECT_DOUBLE_EQ(percent.highest, 95);
  EXPECT_NEAR(percent.deviation, 18.7083, 1e-4);
  EXPECT_EQ(percent.bins, (std::array<int, 10>{0, 0, 0, 0, 0, 1, 0, 0, 1, 1}));
  // Out of 20 every figure is a fifth: 15, 16, 10, 19, 3.742; the same bins (2 points is 10 %).
  const ScoreFigures mark = Compute(records, Unit(ScoreUnit::OutOf20)).scores;
  EXPECT_DOUBLE_EQ(mark.mean, 15);
  EXPECT_DOUBLE_EQ(mark.median, 16);
  EXPECT_DOUBLE_EQ(mark.lowest, 10);
  EXPECT_DOUBLE_EQ(mark.highest, 19);
  EXPECT_NEAR(mark.deviation, 3.7417, 1e-4);
  EXPECT_EQ(mark.bins, percent.bins);
}

TEST_F(StatisticsTest, EvenCountMedianAndExactMarks) {
  // 10, 40, 70, 79: the median is (40 + 70) / 2 = 55 %, 11 out of 20; 79 % is 15,8 out of 20,
  // not the 15 the list shows, so the mean is (2 + 8 + 14 + 15,8) / 4 = 9,95.
  const ScoreFigures mark = Compute({MakeRecord("A", "Q", 70), MakeRecord("B", "Q", 10),
                                     MakeRecord("C", "Q", 79), MakeRecord("D", "Q", 40)})
                                .scores;
  EXPECT_EQ(mark.count, 4);
  EXPECT_DOUBLE_EQ(mark.median, 11);
  EXPECT_NEAR(mark.mean, 9.95, 1e-9);
  EXPECT_NEAR(mark.highest, 15.8, 1e-9);
}

TEST_F(StatisticsTest, BinsAtTheirEdges) {
  // 0 and 9 % (1,8/20) in 0-2; exactly 10 % (2,0/20) opens 2-4; 99 % and 100 % (20/20) in the
  // closed top bin; out of the scale, -5 counts in the first bin and 120 in the last.
  const ScoreFigures mark =
      Compute({MakeRecord("A", "Q", 0), MakeRecord("B", "Q", 9), MakeRecord("C", "Q", 10),
               MakeRecord("D", "Q", 99), MakeRecord("E", "Q", 100), MakeRecord("F", "Q", -5),
               MakeRecord("G", "Q", 120)})
          .scores;
  EXPECT_EQ(mark.bins, (std::array<int, 10>{3, 1, 0, 0, 0, 0, 0, 0, 0, 3}));
}

TEST_F(StatisticsTest, EmptyFileGivesCountZeroOnly) {
  test::WriteFile(path_, "");
  const Statistics empty = ComputeStatistics(path_, {});
  EXPECT_EQ(empty.status, LoadStatus::Ok);
  EXPECT_EQ(empty.scores.count, 0);
  EXPECT_EQ(empty.scores.bins, (std::array<int, 10>{}));
  const auto table = StatisticsTable(empty, ScoreUnit::OutOf20, false);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1][0], "0");
  EXPECT_EQ(table[1][1], ""); // no mean of nothing
  test::WriteFile(path_, "2.0\r\n");
  EXPECT_EQ(ComputeStatistics(path_, {}).status, LoadStatus::TooNew);
}

TEST_F(StatisticsTest, NodesOfEachLevelAsTheTreeGroupsThem) {
  const std::vector<ResultRecord> records{
      MakeRecord("Dupont", "Calcul", 75), MakeRecord("Dupont", "Lecture", 50),
      MakeRecord("Martin", "Calcul", 100), MakeRecord("dupont ", "CALCUL", 25)};
  StatisticsRequest request = Unit(ScoreUnit::Percent);
  request.parent = "Dupont"; // first level: 75, 50, 25
  Statistics s = Compute(records, request);
  EXPECT_EQ(s.scores.count, 3);
  EXPECT_DOUBLE_EQ(s.scores.mean, 50);
  request.node = "calcul"; // second level, told apart without case or blanks: 75, 25
  s = Compute(records, request);
  EXPECT_EQ(s.scores.count, 2);
  EXPECT_DOUBLE_EQ(s.scores.median, 50);
  request.parent = "Durand";
  EXPECT_EQ(Compute(records, request).scores.count, 0);
  // Another arrangement: questionnaires first (sort order 3), "Calcul" holds 75, 100, 25.
  request = Unit(ScoreUnit::Percent);
  request.sortOrder = 3;
  request.parent = "Calcul";
  s = Compute(records, request);
  EXPECT_EQ(s.scores.count, 3);
  EXPECT_DOUBLE_EQ(s.scores.highest, 100);
}

TEST_F(StatisticsTest, QuestionsByThemeAndTitleInAnyOrderHardestFirst) {
  const std::string rtfTitle = "{\\rtf1\\ansi 2 + 2 ?\\par}";
  const std::vector<ResultRecord> records{
      WithEntries(MakeRecord("A", "Calcul", 50),
                  {Entry("Addition", rtfTitle, 1, "10:00:00", "10:00:30"),
                   Entry("Soustraction", "5 - 3 ?", 0, "10:01:00", "10:02:00")}),
      // Asked in the other order, the RTF title now plain.
      WithEntries(MakeRecord("B", "calcul", 100),
                  {Entry("Soustraction", "5 - 3 ?", 1, "10:00:00", "10:00:20"),
                   Entry("Addition", "2 + 2 ?", 1, "23:59:50", "00:00:00")}),
      // An old record without entries counts in the scores only.
      WithEntries(MakeRecord("C", "Calcul", 40), {}),
      // Another questionnaire's entries are not read.
      WithEntries(MakeRecord("D", "Lecture", 10), {Entry("Addition", "2 + 2 ?", 0, "", "")}),
      // A time that does not read as one counts in the attempts, not in the median time.
      WithEntries(MakeRecord("E", "Calcul", 60),
                  {Entry("Addition", "2 + 2 ?", 0, "midi", "10:00:05")}),
  };
  StatisticsRequest request;
  request.quiz = "Calcul";
  const Statistics s = Compute(records, request);
  EXPECT_TRUE(s.quizFound);
  ASSERT_EQ(s.questions.size(), 2u);
  // Soustraction: 2 attempts, 1 success, 50 %; times 60 and 20 s, median 40.
  EXPECT_EQ(s.questions[0].theme, "Soustraction");
  EXPECT_EQ(s.questions[0].title, "5 - 3 ?");
  EXPECT_EQ(s.questions[0].attempts, 2);
  EXPECT_EQ(s.questions[0].successes, 1);
  EXPECT_DOUBLE_EQ(s.questions[0].rate, 0.5);
  EXPECT_EQ(s.questions[0].medianSeconds, 40.0);
  // Addition: 3 attempts, 2 successes, 66,7 %; times 30 and 10 (past midnight), median 20.
  EXPECT_EQ(s.questions[1].title, "2 + 2 ?");
  EXPECT_EQ(s.questions[1].attempts, 3);
  EXPECT_EQ(s.questions[1].successes, 2);
  EXPECT_EQ(s.questions[1].medianSeconds, 20.0);
  // The whole file's scores still hold all five results: 50, 100, 40, 10, 60.
  EXPECT_EQ(s.scores.count, 5);
  EXPECT_DOUBLE_EQ(s.scores.median, 10); // 50 % out of 20

  const auto table = StatisticsTable(s, ScoreUnit::OutOf20, true);
  ASSERT_EQ(table.size(), 6u);
  EXPECT_EQ(table[4], (std::vector<std::string>{"Soustraction", "5 - 3 ?", "2", "1", "50", "40"}));
  EXPECT_EQ(table[5][4], "66,67");
}

TEST_F(StatisticsTest, QuestionnaireWithoutEntriesSaysSo) {
  StatisticsRequest request;
  request.quiz = "Calcul";
  Statistics s = Compute({WithEntries(MakeRecord("A", "Calcul", 50), {})}, request);
  EXPECT_TRUE(s.quizFound);
  EXPECT_TRUE(s.questions.empty());
  request.quiz = "Inconnu";
  s = Compute({MakeRecord("A", "Calcul", 50)}, request);
  EXPECT_FALSE(s.quizFound);
}

TEST_F(StatisticsTest, DamagedRecordsAreSkippedAsTheLoadSkipsThem) {
  // A record cut off by the end of the file is left out, as the tree leaves it out.
  std::string text = DataText({MakeRecord("A", "Q", 50), MakeRecord("B", "Q", 70)});
  text += test::RecordText(MakeRecord("C", "Q", 90)).substr(0, 20);
  test::WriteFile(path_, text);
  const Statistics s = ComputeStatistics(path_, Unit(ScoreUnit::Percent));
  EXPECT_EQ(s.scores.count, 2);
  EXPECT_DOUBLE_EQ(s.scores.mean, 60);
}

TEST(StatisticsFormat, CsvAndTabbedTables) {
  const std::vector<std::vector<std::string>> table{{"Thème", "a\"b"}, {}, {"1,5", "x\ty"}};
  EXPECT_EQ(StatisticsCsv(table), "\xEF\xBB\xBF\"Thème\";\"a\"\"b\"\r\n\r\n\"1,5\";\"x\ty\"\r\n");
  EXPECT_EQ(StatisticsTabbed(table), "Th\xE8me\ta\"b\r\n\r\n1,5\tx y\r\n");
  EXPECT_EQ(DecimalComma(15.8), "15,8");
  EXPECT_EQ(DecimalComma(3), "3");
  EXPECT_EQ(DecimalComma(2.0 / 3), "0,67");
  EXPECT_EQ(SecondsBetween("9:05", "9:06:30"), 90.0);
  EXPECT_EQ(SecondsBetween("25:00:00", "10:00:00"), std::nullopt);
}

} // namespace
} // namespace tallyra
