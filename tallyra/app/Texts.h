/*
 * Holds the fixed French texts of the main window: its menus, toolbar, list headers, messages,
 * file dialogs, printing and help. Each is a constexpr view of a string literal that lasts for the
 * whole program. The sort texts are arrays indexed from the sort order, so the menus, the
 * drop-down and the arrangements stay aligned only while their entries keep the order of
 * kArrangements. Some messages end or start mid-sentence (kHelpMissing, kHelpFailed1 to 3) and
 * need text placed between the pieces.
 */
#pragma once
// The fixed French texts of Tallyra's main window and its messages, in UTF-8 as written here.
// Messages go to the message boxes in Windows-1252 (Cp1252FromUtf8); widget texts go to Qt as
// they are.

#include <array>
#include <string_view>

namespace tallyra::texts {

// The window's caption. kProductName is a separate text; the statistics window writes that same
// text inline as its message caption.
inline constexpr std::string_view kCaption = "Tallyra";
inline constexpr std::string_view kProductName = "Mentiva";

// Menus.
inline constexpr std::string_view kMenuFichier = "&Fichier";
// In menu captions, '&' marks the letter after it as the access key.
inline constexpr std::string_view kImporter = "Importer...";
inline constexpr std::string_view kExporter = "Exporter...";
inline constexpr std::string_view kEnregistrerHtml = "Enregistrer en HTML...";
inline constexpr std::string_view kEnregistrerTxt = "Enregistrer en TXT...";
inline constexpr std::string_view kEnregistrerCsv = "Enregistrer en CSV...";
inline constexpr std::string_view kImprimer = "&Imprimer...";
inline constexpr std::string_view kQuitter = "&Quitter";
inline constexpr std::string_view kMenuAffichage = "&Affichage";
inline constexpr std::string_view kBarreOutils = "Barre d'outils";
inline constexpr std::string_view kBarreEtat = "Barre d'état";
inline constexpr std::string_view kRafraichir = "&Rafraîchir la liste";
inline constexpr std::string_view kOptions = "&Options...";
inline constexpr std::string_view kMenuResultats = "&Résultats";
inline constexpr std::string_view kDetails = "Détails...";
inline constexpr std::string_view kCreerGraphique = "&Créer un graphique";
inline constexpr std::string_view kStatistiques = "&Statistiques...";
inline constexpr std::string_view kStatisticsAll = "Tous les résultats";
inline constexpr std::string_view kToolStatistiques = "Statistiques";
inline constexpr std::string_view kTipStatistiques =
    "Chiffres et réussite par question des résultats choisis";
inline constexpr std::string_view kVider = "&Vider la liste des résultats";
inline constexpr std::string_view kMenuAide = "&?";
inline constexpr std::string_view kSommaire = "&Sommaire de l'aide";
inline constexpr std::string_view kAPropos = "&À propos de Mentiva...";

// The four sort submenus and their entries, by SortOrder / 3 and SortOrder % 3.
inline constexpr std::array<std::string_view, 4> kSortMenus{"Par &nom", "Par &questionnaire",
                                                            "Par &résultats", "Par &date"};
// Each submenu lists the three other fields in a fixed order, so kSortEntries[m][e] is sort order
// 3*m+e. For example, 7 is menu 2 (results), entry 1 (then by questionnaire), matching
// kSortDropDown[7] and arrangement 7 (score, then questionnaire).
inline constexpr std::array<std::array<std::string_view, 3>, 4> kSortEntries{{
    {"Puis par &questionnaire", "Puis par &résultat", "Puis par &date"},
    {"Puis par &nom", "Puis par &résultat", "Puis par &date"},
    {"Puis par &nom", "Puis par &questionnaire", "Puis par &date"},
    {"Puis par &nom", "Puis par &questionnaire", "Puis par &résultat"},
}};
// The toolbar drop-down, by SortOrder.
inline constexpr std::array<std::string_view, 12> kSortDropDown{
    "Par nom - questionnaire", "Par nom - résultat",           "Par nom - date",
    "Par questionnaire - nom", "Par questionnaire - résultat", "Par questionnaire - date",
    "Par résultat - nom",      "Par résultat - questionnaire", "Par résultat - date",
    "Par date - nom",          "Par date - questionnaire",     "Par date - résultat"};

// Toolbar: captions at design, captions set by the settings, tooltips.
inline constexpr std::string_view kToolImporterDesign = "Importer...";
// Design captions keep the trailing '...'; the captions set from the settings drop it.
inline constexpr std::string_view kToolDetailsDesign = "Détails...";
inline constexpr std::string_view kToolImporter = "Importer";
inline constexpr std::string_view kToolGraphique = "Graphique";
inline constexpr std::string_view kToolDetails = "Détails";
inline constexpr std::string_view kToolAffichage = "Affichage";
inline constexpr std::string_view kToolAide = "Aide";
// Tooltips for the toolbar buttons.
inline constexpr std::string_view kTipImporter = "Importe une liste d'élèves et de questionnaires";
inline constexpr std::string_view kTipGraphique =
    "Trace les résultats de l'élève dans un graphique";
inline constexpr std::string_view kTipAide = "Aide sur ce programme";

// List headers before the first node click.
inline constexpr std::string_view kHeaderDate = "Date";
inline constexpr std::string_view kHeaderResultats = "Résultats";
// What a screen reader announces for the tree and the list, which have no label.
inline constexpr std::string_view kNameTreeEleves = "Élèves et questionnaires";
// Screen-reader name of the results list; it has the same text as kHeaderResultats but is a
// separate constant.
inline constexpr std::string_view kNameListeResultats = "Résultats";

// Messages.
inline constexpr std::string_view kNoDataPath =
    "Aucun fichier de données n'a été spécifié !\r\n"
    "Les résultats ne seront pas enregistrés.\r\n\r\n"
    "Pour spécifier un fichier de données, cliquez sur le menu Affichage puis sur Options.";
// Line breaks differ between messages: \r\n in kNoDataPath and kHelpMissing, and a bare \r in
// kHelpFailed1 and kHelpFailed3. Each message keeps the breaks it is written with.
inline constexpr std::string_view kNoDataPathTitle = "Attention !";
inline constexpr int kBadVersionId = 2011;
inline constexpr int kBadVersionTitleId = 2012;
inline constexpr std::string_view kBadVersion =
    "Version du fichier de données incorrecte ou fichier endommagé !";
inline constexpr std::string_view kImportTitle = "Importer";
inline constexpr std::string_view kImportFailed =
    "Les résultats n'ont pas pu être ajoutés au fichier de données.";
inline constexpr std::string_view kImportDialogTitle = "Importer des résultats";
// Dialog filters hold a description and a pattern separated by '|', with several patterns
// separated by ';' as in kHtmlFilter.
inline constexpr std::string_view kImportFilter = "Fichiers de données|*.dat";
inline constexpr std::string_view kExportTitle = "Exporter";
inline constexpr std::string_view kExportFilter = "Fichier de données|*.dat";
inline constexpr std::string_view kExportFailed = "Le fichier de données n'a pas pu être copié.";
inline constexpr std::string_view kEmptyQuestion =
    "Êtes-vous sûr de vouloir effacer DÉFINITIVEMENT tout le contenu de la liste ?";
inline constexpr std::string_view kEmptyTitle = "Vider la liste";

// Exports and printing.
inline constexpr std::string_view kTxtQuestion =
    "Voulez-vous que vos données puissent être importées dans un tableur en tant que fichier "
    "texte ?";
inline constexpr std::string_view kTxtDialogTitle = "Exporter en TXT";
inline constexpr std::string_view kTxtFilter = "Fichiers texte|*.txt";
inline constexpr std::string_view kHtmlDialogTitle = "Exporter en HTML";
inline constexpr std::string_view kHtmlFilter = "Documents HTML|*.htm;*.html";
inline constexpr std::string_view kCsvDialogTitle = "Exporter en CSV";
inline constexpr std::string_view kCsvFilter = "Fichiers CSV (tableur)|*.csv";
// This message tells the user that the list is printed through a browser associated with HTML
// documents.
inline constexpr std::string_view kNoPrinter =
    "Pour imprimer la liste des résultats, vous devez disposer d'un navigateur Internet associé "
    "aux documents HTML";
inline constexpr std::string_view kPrintTitle = "Imprimer";

// Printing through the print dialog and PDF files, beside the direct print. The graph and the
// statistics window have "&Imprimer" for their direct print; the main menu's "&Imprimer..." is
// already the direct print there, hence its own name for the dialog.
inline constexpr std::string_view kImprimerChoix = "Imprimer (&choix de l'imprimante)...";
inline constexpr std::string_view kImprimerDialogue = "Imprimer...";
inline constexpr std::string_view kExporterPdf = "Exporter en PDF...";
inline constexpr std::string_view kPdfDialogTitle = "Exporter en PDF";
inline constexpr std::string_view kPdfFilter = "Documents PDF|*.pdf";
// Holds the same text as kProductName.
inline constexpr std::string_view kPaperCaption = "Mentiva";
// kPrintFailed or kSaveFailed, kErrorPrefix and a reason make one message; the statistics window
// builds the same messages inline, with \r\r between the parts.
inline constexpr std::string_view kPrintFailed = "Une erreur est survenue pendant l'impression.";
inline constexpr std::string_view kSaveFailed =
    "Une erreur est survenue pendant l'enregistrement du fichier.";
inline constexpr std::string_view kErrorPrefix = "Erreur : ";
// The reason given after kErrorPrefix when the chosen printer did not take the document.
inline constexpr std::string_view kPrinterRefused = "l'imprimante choisie n'a pas pris le document";

// Help.
inline constexpr std::string_view kHelpFile = "mentiva.chm";
// The help file, the topic opened in it and a folder of HTML pages.
inline constexpr std::string_view kHelpTopic = "tallyra.htm";
inline constexpr std::string_view kHelpFolder = "Fichiers HTML/";
// kHelpMissing, then the product's name, then kHelpMissingEnd form one sentence; each piece
// carries its own spaces.
inline constexpr std::string_view kHelpMissing =
    "L'aide du programme n'est pas installée.\r\n\r\nPour l'installer, relancez le programme "
    "d'installation de ";
inline constexpr std::string_view kHelpMissingEnd =
    " et dans les composants à installer, cochez 'Aide et assistance'";
inline constexpr std::string_view kHelpTitle = "Aide - ";
// kHelpFailed1, 2 and 3 are pieces of one message, with text inserted between them; each piece
// supplies its own spaces and punctuation.
inline constexpr std::string_view kHelpFailed1 =
    " ne peut afficher le sommaire de l'aide.\r\nVérifiez que :\r\r   o Le système d'aide HTML "
    "de Microsoft est installé. Pour l'installer, vous devez le télécharger depuis le site de "
    "Microsoft ";
inline constexpr std::string_view kHelpFailed2 = " ou depuis le site officiel de ";
inline constexpr std::string_view kHelpFailed3 =
    ".\r\r   o Votre mémoire est peut-être insuffisante. Fermer des applications et réessayer.";

} // namespace tallyra::texts
