/*
 * Turns one result record into the texts of the details window. LabelsOf converts the record's
 * CP1252 texts to UTF-8 and maps its codes to fixed French labels. QuestionRowsOf gives one
 * numbered row per question entry. QuestionPreview reads the entry's title and question from rich
 * text and adds the student's answers and the expected ones, on CR LF lines. Nothing is kept
 * between calls.
 */
#include "tallyra/core/Details.h"

#include "platform/text/Text.h"
#include "tallyra/core/Rtf.h"

namespace tallyra {
namespace {

std::string Utf8(std::string_view cp1252) { return platform::Utf8FromCp1252(cp1252); }

// Non-negative values get a leading space and negative ones their minus sign, so both take the
// same width: 7 gives " 7" and -3 gives "-3".
std::string Blanked(int value) { return (value < 0 ? "" : " ") + std::to_string(value); }

bool Blank(std::string_view text) { return platform::Trim(text).empty(); }

// A rich text box's text loses the paragraph end that closes the document.
std::string Trimmed(std::string text) {
  // Blanks and line ends are stripped at both ends; text with nothing else gives an empty string.
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// Unlike Trimmed, only trailing CR and LF go, so leading blanks and any blanks before the line end
// stay.
std::string WithoutFinalLineEnds(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Blank answer slots are skipped. Each other slot goes on its own CR LF line as trimmed plain
// text, and *any is set when at least one was added.
void AppendAnswers(std::string& out, const std::array<std::string, kAnswerSlots>& answers,
                   bool* any) {
  for (const std::string& answer : answers) {
    if (Blank(answer)) continue;
    out += "\r\n";
    out += Trimmed(RtfToText(answer));
    if (any) *any = true;
  }
}

} // namespace

DetailsLabels LabelsOf(const ResultRecord& r, ScoreUnit unit) {
  static constexpr const char* kTypes[] = {"Questions à choix multiples (QCM)",
                                           "Question / Réponse",
                                           "Vrai / Faux",
                                           "Pot pourri",
                                           "Jeu du pendu",
                                           "Jeu des lettres mélangés"};
  DetailsLabels labels;
  labels.quizName = Utf8(r.QuizName);
  // Only codes 0 to 5 index kTypes; any other code leaves type empty.
  if (r.QuizType >= 0 && r.QuizType <= 5) labels.type = kTypes[r.QuizType];
  labels.score = std::string(platform::Trim(DisplayScore(r.ScorePercent, unit)));
  labels.date = Utf8(r.TakenAt);
  // The count is one more than the last index: an index of 4 gives "5".
  labels.questionCount = std::to_string(static_cast<long>(r.LastQuestionIndex) + 1);
  labels.order = r.RandomOrder != 0 ? "Aléatoire" : "Dans l'ordre";
  labels.direction = r.ReverseDirection != 0 ? "Sens inverse" : "Sens normal";
  // Blanked adds the leading space, so 90 seconds gives "Oui à  90 s." with two spaces.
  labels.timeLimit = r.TimeLimited != 0 ? "Oui à " + Blanked(r.TimeLimitSeconds) + " s." : "Non";
  return labels;
}

std::vector<QuestionRow> QuestionRowsOf(const ResultRecord& record) {
  std::vector<QuestionRow> rows;
  rows.reserve(record.Questions.size());
  int index = 0;
  for (const QuestionEntry& q : record.Questions) {
    rows.push_back({Blanked(++index), Utf8(q.Theme), Blanked(q.QuestionScore), Utf8(q.StartedAt),
                    Utf8(q.EndedAt)});
  }
  return rows;
}

std::string QuestionPreview(const ResultRecord& record, std::size_t index) {
  if (index >= record.Questions.size()) return {};
  const QuestionEntry& q = record.Questions[index];
  std::string a = WithoutFinalLineEnds(RtfToText(q.QuestionTitle));
  std::string b = WithoutFinalLineEnds(RtfToText(q.QuestionText));
  // A title or question that is empty or all blanks after conversion shows "NON DISPONIBLE".
  if (Blank(a)) a = "NON DISPONIBLE";
  if (Blank(b)) b = "NON DISPONIBLE";
  std::string out = a + " : " + b;
  const std::string student = Utf8(record.StudentName);
  // A score of 0 lists what the student gave (or a note that nothing was given), then the expected
  // answers. Any other score lists only the expected answers as the correct response.
  if (q.QuestionScore == 0) {
    out += "\r\n\r\n" + student + " a répondu :";
    bool any = false;
    AppendAnswers(out, q.GivenAnswers, &any);
    if (!any) out += " AUCUNE réponse donnée !";
    out += "\r\n\r\nLa réponse à donner était :";
    AppendAnswers(out, q.ExpectedAnswers, nullptr);
  } else {
    out += "\r\n" + student + " a correctement répondu :";
    AppendAnswers(out, q.ExpectedAnswers, nullptr);
  }
  return out;
}

} // namespace tallyra
