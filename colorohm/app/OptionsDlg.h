#pragma once
// COptionsDlg, the options sheet (caption string 136): the pages Général (dialog 1000), Interface
// (201) and Outils (202). Général and Interface edit the settings record; each writes its
// controls back only when the sheet closes with OK and only if the page was shown during this
// run. Outils starts the repair and update tools. Help shows the help's "options.htm".

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTabWidget;
class QTreeWidget;

namespace colorohm {

class CColorohmApp;

inline constexpr int kDialogPageGeneral = 1000;
inline constexpr int kDialogPageInterface = 201;
inline constexpr int kDialogPageOutils = 202;

// A page built from its template at its first showing.
class COptionsPage : public QWidget {
  Q_OBJECT
 public:
  COptionsPage(CColorohmApp& app, int templateId, QWidget* parent);
  bool Opened() const { return opened_; }
  virtual void OnOK() {}

 protected:
  void showEvent(QShowEvent* event) override;
  virtual void OnInitDialog() {}
  void SetIcon(int controlId);
  CColorohmApp& app_;

 private:
  int templateId_;
  bool opened_ = false;
};

class CPageGeneral : public COptionsPage {
  Q_OBJECT
 public:
  CPageGeneral(CColorohmApp& app, QWidget* parent);
  void OnOK() override;
  QComboBox* BandCount() const { return bands_; }
  QTreeWidget* SeriesList() const { return series_; }

 protected:
  void OnInitDialog() override;

 private:
  void OnSeriesChanged();
  QComboBox* bands_ = nullptr;
  QTreeWidget* series_ = nullptr;
  bool filling_ = false;
};

class CPageInterface : public COptionsPage {
  Q_OBJECT
 public:
  enum class Background { None, Default, File };
  CPageInterface(CColorohmApp& app, std::function<void()> languageChanged, QWidget* parent);
  void OnOK() override;
  Background Choice() const { return choice_; }
  QLabel* Preview() const { return preview_; }

 protected:
  void OnInitDialog() override;

 private:
  void ChooseBackground(Background choice, const std::string& path = {});
  void Browse();
  void RefreshPreview();

  std::function<void()> languageChanged_;
  Background choice_ = Background::Default;
  std::string path_;
  QCheckBox* onTop_ = nullptr;
  QCheckBox* sideBar_ = nullptr;
  QCheckBox* gradient_ = nullptr;
  QComboBox* direction_ = nullptr;
  QComboBox* style_ = nullptr;
  QComboBox* language_ = nullptr;
  QLabel* preview_ = nullptr;
};

class CPageOutils : public COptionsPage {
  Q_OBJECT
 public:
  CPageOutils(CColorohmApp& app, QWidget* parent);

 protected:
  void OnInitDialog() override;
};

class COptionsDlg : public QDialog {
  Q_OBJECT
 public:
  // languageChanged is called on OK when another language was chosen.
  COptionsDlg(CColorohmApp& app, std::function<void()> languageChanged, QWidget* owner);

  QTabWidget* Tabs() const { return tabs_; }
  QDialogButtonBox* Buttons() const { return buttons_; }
  CPageGeneral* General() const { return general_; }
  CPageInterface* Interface() const { return interface_; }
  CPageOutils* Outils() const { return outils_; }

 public slots:
  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowOptionsHelp();

  CColorohmApp& app_;
  QTabWidget* tabs_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  CPageGeneral* general_ = nullptr;
  CPageInterface* interface_ = nullptr;
  CPageOutils* outils_ = nullptr;
};

} // namespace colorohm
