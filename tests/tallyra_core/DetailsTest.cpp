// What the details window shows of a result: labels, question rows and previews.

#include "tallyra/core/Details.h"
#include "tallyra/core/Results.h"
#include "tests/support/TempFolder.h"
#include "tests/tallyra_core/DataFiles.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

using test::MakeRecord;

// Score 75 % in OutOf20 gives 75 × 20 / 100 = 15, and in Percent stays 75. QuizType 5 has a label
// and 6 has none. A record that is not time-limited shows "Non" whatever TimeLimitSeconds holds.
TEST(Details, Labels) {
  ResultRecord r = MakeRecord("Dupont", "Calcul", 75, "12/05/2004 14:30:00", 3);
  r.QuizType = 5;
  r.TimeLimited = 1;
  r.TimeLimitSeconds = 30;
  r.RandomOrder = 1;
  DetailsLabels labels = LabelsOf(r, ScoreUnit::OutOf20);
  EXPECT_EQ(labels.type, "Jeu des lettres mélangés");
  EXPECT_EQ(labels.score, "15");
  EXPECT_EQ(labels.questionCount, "3");
  EXPECT_EQ(labels.order, "Aléatoire");
  EXPECT_EQ(labels.direction, "Sens normal");
  EXPECT_EQ(labels.timeLimit, "Oui à  30 s.");
  EXPECT_EQ(LabelsOf(r, ScoreUnit::Percent).score, "75");
  r.QuizType = 6;
  r.TimeLimited = 0;
  labels = LabelsOf(r, ScoreUnit::OutOf20);
  EXPECT_FALSE(labels.type.has_value());
  EXPECT_EQ(labels.timeLimit, "Non");
  // There is one row per question entry, and numbers and scores come out right-aligned to two
  // characters, as " 1" and " 0".
  const std::vector<QuestionRow> rows = QuestionRowsOf(r);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].number, " 1");
  EXPECT_EQ(rows[2].theme, "Thème 2");
  EXPECT_EQ(rows[0].score, " 0");
}

// The RTF title is shown as its plain text and a blank question text as "NON DISPONIBLE". Empty
// given answers are dropped, and the others are trimmed and stripped of RTF whatever the letter
// case of the RTF tag.
TEST(Details, Previews) {
  ResultRecord r = MakeRecord("Dupont", "Calcul", 75);
  QuestionEntry& q = r.Questions[0];
  q.QuestionTitle = "{\\rtf1\\ansi {\\b Capitale}\\par}";
  q.QuestionText = "  ";
  q.GivenAnswers = {"", " Lyon ", "", "{\\RTF1 Marseille}", ""};
  q.ExpectedAnswers = {"", "", "Paris", "", ""};
  EXPECT_EQ(QuestionPreview(r, 0),
            "Capitale : NON DISPONIBLE\r\n\r\nDupont a répondu :\r\nLyon\r\nMarseille"
            "\r\n\r\nLa réponse à donner était :\r\nParis");
  q.GivenAnswers = {"", " ", "", "", ""};
  EXPECT_EQ(QuestionPreview(r, 0),
            "Capitale : NON DISPONIBLE\r\n\r\nDupont a répondu : AUCUNE réponse donnée !"
            "\r\n\r\nLa réponse à donner était :\r\nParis");
  // With a score of 1 the preview says the answer was right and lists only the expected answers.
  q.QuestionScore = 1;
  q.QuestionText = "Quelle ville ?";
  EXPECT_EQ(QuestionPreview(r, 0),
            "Capitale : Quelle ville ?\r\nDupont a correctement répondu :\r\nParis");
  // The record holds one entry, so index 1 yields an empty preview.
  EXPECT_EQ(QuestionPreview(r, 1), "");
}

// The key matches names and quizzes whatever their letter case. Of two records that both match,
// the one earlier in the file is returned.
TEST(Details, TwoEqualRecordsShowTheFirstAndDateOnlyLevelsMatch) {
  test_support::TempFolder folder;
  ResultRecord first = MakeRecord("Dupont", "Calcul", 75, "12/05/2004 14:30:00", 1);
  ResultRecord second = first;
  first.Questions[0].Theme = "premier";
  second.Questions[0].Theme = "second";
  const std::string path = folder.Write("mt.dat", test::DataText({first, second}));
  ResultRecord found;
  ASSERT_TRUE(FindResult(path, 0, ScoreUnit::OutOf20,
                         {"dupont", "CALCUL", "12/05/2004 14:30:00", "15"}, found));
  EXPECT_EQ(found.Questions.at(0).Theme, "premier");
  // SortOrder 8: score, then date only; the row is the name.
  ASSERT_TRUE(
      FindResult(path, 8, ScoreUnit::OutOf20, {"15", "12/05/2004", "Dupont", "Calcul"}, found));
  // The date-only key "12/05/2004" matches a record taken at "12/05/2004 14:30:00".
  EXPECT_EQ(found.Questions.at(0).Theme, "premier");
}

} // namespace
} // namespace tallyra
