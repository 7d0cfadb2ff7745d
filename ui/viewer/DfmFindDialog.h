// The viewer's Find and Replace dialog: search text, direction, match case and whole word.
#pragma once

#include "EditorSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vesk {

class TDfmFindDialog : public QDialog {
    Q_OBJECT
public:
    // With replacing, the dialog also takes the replacement and offers Replace and Replace All.
    TDfmFindDialog(bool replacing, QWidget* parent = nullptr);

    TSearchOptions Options() const;
    // Puts a text into the search box (the editor's selection when the dialog opens).
    void SetFindText(const QString& text);

    QLineEdit* edFind = nullptr;
    QLineEdit* edReplace = nullptr;
    QCheckBox* chkWholeWord = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QRadioButton* rbUp = nullptr;
    QRadioButton* rbDown = nullptr;
    QPushButton* btnFindNext = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnReplaceAll = nullptr;
    QPushButton* btnCancel = nullptr;

signals:
    void FindNextRequested();
    void ReplaceRequested();
    void ReplaceAllRequested();

private:
    void UpdateButtons();
};

} // namespace vesk
