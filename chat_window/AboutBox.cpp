/*
 * Builds a dialog in code and opens it with open(), so control returns to the caller while the box
 * is still up. A small helper makes the plain text labels, while the directory line is laid out by
 * hand because it pairs its label with a button. No state is kept between calls: each call makes a
 * new box.
 */
#include "chat_window/AboutBox.h"

#include "chat_window/ChatTexts.h"
#include "platform/ProgramName.h"
#include "platform/Shell.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlevo {

using namespace chat_texts;

namespace {

// The label starts without a parent; the column is already installed on the box, so adding it
// makes the box its owner.
QLabel* addLabel(QVBoxLayout* column, const char* name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label);
    return label;
}

} // namespace

QDialog* openAboutBox(QWidget* parent, const QString& applicationDirectory, Shell& shell) {
    auto* box = new QDialog(parent);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(kAboutCaption);

    auto* column = new QVBoxLayout(box);
    QLabel* program = addLabel(column, "AboutProgram",
                               kProgramName + QStringLiteral(" ") + QStringLiteral(PARLEVO_VERSION));
    QFont big = program->font();
    // Scaled from the label's own font, so 10 points become 14.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    program->setFont(big);
    addLabel(column, "AboutLicence",
             kProgramCopyright + QStringLiteral("\n") + kAboutLicence.arg(kProgramLicence));

    // The directory in use, shown as the system writes paths; the button opens it.
    const QString shownDirectory = QDir::toNativeSeparators(applicationDirectory);
    auto* directoryRow = new QHBoxLayout;
    auto* directory = new QLabel(kAboutDirectory.arg(shownDirectory));
    directory->setObjectName(QStringLiteral("AboutDirectory"));
    directory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    directoryRow->addWidget(directory, 1);
    auto* open = new QPushButton(kAboutOpenDirectory);
    open->setObjectName(QStringLiteral("AboutOpenDirectory"));
    open->setAutoDefault(false);
    // The click comes after this function has returned, so the path is copied into the handler.
    // The shell is only referenced and must outlive the box.
    QObject::connect(open, &QPushButton::clicked, box,
                     [&shell, applicationDirectory] { shell.openFolder(applicationDirectory); });
    directoryRow->addWidget(open);
    column->addLayout(directoryRow);

    addLabel(column, "AboutQt", kAboutQt.arg(QString::fromLatin1(qVersion())));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->setObjectName(QStringLiteral("AboutButtons"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    column->addWidget(buttons);
    // The directory button was added earlier and would otherwise take the first focus.
    buttons->button(QDialogButtonBox::Ok)->setFocus();

    // The returned pointer is good only until the box closes.
    box->open();
    return box;
}

} // namespace parlevo
