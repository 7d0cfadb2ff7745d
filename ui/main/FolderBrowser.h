#pragma once
// TFolderBrowser: the folder browser behind the "..." button. A Qt file dialog (the same on
// every platform) that lists folders and files, has a name box and a New Folder button, and
// returns the chosen folder, or file, as a path. A typed name that does not resolve is
// answered with an error box while the browser stays open.
#include <QFileDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace vesk {

class TFolderBrowser : public QFileDialog {
    Q_OBJECT
public:
    // start: the folder shown first; when empty, the user's home folder.
    TFolderBrowser(QWidget* owner, const QString& start);

    // Runs the browser modally: the chosen path on OK, nothing on Cancel.
    static std::optional<QString> Execute(QWidget* owner, const QString& start);

    QString ChosenPath() const { return FChosen; }
    QLineEdit* NameBox() const;
    QPushButton* OkButton() const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FOwner;
    QString FChosen;
};

} // namespace vesk
