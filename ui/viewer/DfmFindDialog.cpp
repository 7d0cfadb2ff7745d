/*
 * Builds one dialog class in two shapes, Find or Replace, chosen by the constructor's flag, and
 * reports button clicks as signals without searching itself. The receiver of a signal calls
 * Options to read the controls as they stand at that moment. Controls that belong to replacing
 * stay null in the Find shape, so the methods test them before use. Each change of the search text
 * runs UpdateButtons, which keeps the search buttons off while the box is empty.
 */
#include "DfmFindDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vesk {

namespace {

// Hands the widget back so that creation, naming and assignment fit in one expression. The
// accessible name is given apart from the caption because the caption carries a "&" shortcut mark.
template <class T> T* Named(T* widget, const QString& name, const QString& accessibleName) {
    widget->setObjectName(name);
    widget->setAccessibleName(accessibleName);
    return widget;
}

} // namespace

TDfmFindDialog::TDfmFindDialog(bool replacing, QWidget* parent) : QDialog(parent) {
    setObjectName(replacing ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
    setWindowTitle(replacing ? tr("Replace") : tr("Find"));
    setAccessibleName(windowTitle());
    // The editor stays usable while the dialog is open.
    setModal(false);

    auto* fields = new QFormLayout;
    edFind = Named(new QLineEdit, QStringLiteral("edFind"), tr("Find what"));
    fields->addRow(tr("Fi&nd what:"), edFind);
    if (replacing) {
        edReplace = Named(new QLineEdit, QStringLiteral("edReplace"), tr("Replace with"));
        fields->addRow(tr("Re&place with:"), edReplace);
    }

    chkWholeWord = Named(new QCheckBox(tr("Match &whole word only")),
                         QStringLiteral("chkWholeWord"), tr("Match whole word only"));
    chkMatchCase =
        Named(new QCheckBox(tr("Match &case")), QStringLiteral("chkMatchCase"), tr("Match case"));
    auto* direction = new QGroupBox(tr("Direction"));
    rbUp = Named(new QRadioButton(tr("&Up")), QStringLiteral("rbUp"), tr("Up"));
    rbDown = Named(new QRadioButton(tr("&Down")), QStringLiteral("rbDown"), tr("Down"));
    // One direction is checked from the start, so Options begins with Forward true.
    rbDown->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(rbUp);
    directionLayout->addWidget(rbDown);

    auto* choices = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(chkWholeWord);
    checks->addWidget(chkMatchCase);
    choices->addLayout(checks);
    choices->addWidget(direction);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(choices);
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    btnFindNext =
        Named(new QPushButton(tr("&Find Next")), QStringLiteral("btnFindNext"), tr("Find Next"));
    btnFindNext->setDefault(true);
    buttons->addWidget(btnFindNext);
    connect(btnFindNext, &QPushButton::clicked, this, &TDfmFindDialog::FindNextRequested);
    if (replacing) {
        btnReplace =
            Named(new QPushButton(tr("&Replace")), QStringLiteral("btnReplace"), tr("Replace"));
        btnReplaceAll = Named(new QPushButton(tr("Replace &All")), QStringLiteral("btnReplaceAll"),
                              tr("Replace All"));
        buttons->addWidget(btnReplace);
        buttons->addWidget(btnReplaceAll);
        connect(btnReplace, &QPushButton::clicked, this, &TDfmFindDialog::ReplaceRequested);
        connect(btnReplaceAll, &QPushButton::clicked, this, &TDfmFindDialog::ReplaceAllRequested);
    }
    btnCancel = Named(new QPushButton(tr("Cancel")), QStringLiteral("btnCancel"), tr("Cancel"));
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    // Rejecting only hides the dialog, so its texts and choices are still there when it is shown
    // again.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Installing the layout on the dialog makes the widgets created above without a parent its
    // children, which it then deletes.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(edFind, &QLineEdit::textChanged, this, &TDfmFindDialog::UpdateButtons);
    // No textChanged has been sent for the empty box yet, so the first state is set by hand, after
    // the buttons exist.
    UpdateButtons();
}

TSearchOptions TDfmFindDialog::Options() const {
    TSearchOptions options;
    options.Text = edFind->text();
    // In the Find shape Replacement keeps its default value.
    if (edReplace) options.Replacement = edReplace->text();
    options.Forward = rbDown->isChecked();
    options.MatchCase = chkMatchCase->isChecked();
    options.WholeWord = chkWholeWord->isChecked();
    return options;
}

void TDfmFindDialog::SetFindText(const QString& text) {
    // A text that differs from the old one sends textChanged, which updates the buttons; selecting
    // it lets typing replace it.
    edFind->setText(text);
    edFind->selectAll();
}

void TDfmFindDialog::UpdateButtons() {
    // Nothing to search for: the system's dialogs grey these out too.
    const bool any = !edFind->text().isEmpty();
    btnFindNext->setEnabled(any);
    if (btnReplace) btnReplace->setEnabled(any);
    if (btnReplaceAll) btnReplaceAll->setEnabled(any);
}

} // namespace vesk
