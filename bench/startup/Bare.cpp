// A bare Qt window of one kind and size, the floor a program's first frame is measured against:
//   bench_startup_bare dialog|mainwindow|wizard WIDTH HEIGHT
// "dialog" holds a text and a button, "mainwindow" a menu bar, a tree beside a list and a status
// bar, "wizard" one page with a text. Its first frame is reported by the preloaded watcher.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  QApplication application(argc, argv);
  const QSize size(std::atoi(argv[2]), std::atoi(argv[3]));
  std::unique_ptr<QWidget> window;
  if (std::strcmp(argv[1], "mainwindow") == 0) {
    auto* main = new QMainWindow;
    main->menuBar()->addMenu(QStringLiteral("&Fichier"))->addAction(QStringLiteral("&Quitter"));
    auto* split = new QSplitter(main);
    new QTreeWidget(split);
    new QListWidget(split);
    main->setCentralWidget(split);
    main->statusBar()->showMessage(QStringLiteral("Prêt"));
    window.reset(main);
  } else if (std::strcmp(argv[1], "wizard") == 0) {
    auto* wizard = new QWizard;
    auto* page = new QWizardPage;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Bienvenue")));
    wizard->addPage(page);
    window.reset(wizard);
  } else {
    auto* dialog = new QDialog;
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Colorohm")));
    layout->addWidget(new QPushButton(QStringLiteral("&Fermer")));
    window.reset(dialog);
  }
  window->resize(size);
  window->show();
  return QApplication::exec();
}
