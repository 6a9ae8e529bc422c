#include "save_dialog/Form2.h"

#include "platform/qt/TwipsGeometry.h"
#include "save_dialog/DirectoryList.h"
#include "save_dialog/DriveList.h"
#include "save_dialog/SaveCopy.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace parlevo {

namespace {

// Texts for Label2, picked in eventFilter. The two lists have none, so moving onto them leaves the
// last hint standing.
const QString kHintText1 =
    QStringLiteral("実際に保存されるファイル名です。テンプレートを設定しておくと便利です。");
const QString kHintText2 = QStringLiteral(
    "テンプレートです。%T（タイトル）、%Y（年）、%M（月）、%D（日）、%K（拡張子）を使うことが出来ます。");
const QString kHintCommand1 = QStringLiteral("取り消します。");
const QString kHintCommand2 =
    QStringLiteral("保存します。ファイル名に使えない文字のいくつかは全角に変換されます。");
const QString kHintCommand3 = QStringLiteral("ファイル名テンプレートをファイル名に反映させます。");
const QString kHintCommand4 =
    QStringLiteral("ファイルは保存せずに、テンプレートとファイルパスの設定だけ適用します。");

// Qt reports the main Return key and the keypad's Enter as different keys; both count here.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Form2::Form2(Module1& m, const QString& logText, QWidget* parent)
    : FormDialog(QStringLiteral("Form2"), parent), m(m), m_logText(logText) {
    // The controls must exist before anything is loaded, because Load writes into them through the
    // member pointers.
    buildControls();
    loadNow();
}

void Form2::buildControls() {
    setFixedSize(twipsToPixels(3570, logicalDpiX()), twipsToPixels(3840, logicalDpiY()));

    Drive1 = new DriveList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new DirectoryList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Text1 = makeLine(this, QStringLiteral("Text1"));
    Command2 = makeButton(this, QStringLiteral("Command2"));
    Command1 = makeButton(this, QStringLiteral("Command1"));
    Command4 = makeButton(this, QStringLiteral("Command4"));
    Label1 = makeLabel(this, QStringLiteral("Label1"), Qt::AlignTop, false);
    Command3 = makeButton(this, QStringLiteral("Command3"));
    Text2 = makeLine(this, QStringLiteral("Text2"));
    Label2 = makeLabel(this, QStringLiteral("Label2"), Qt::AlignTop, false);
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2->setLineWidth(1);
    Label2->setWordWrap(true);
    // Names for a screen reader: the template field is announced by its caption. On Linux a
    // combo box is announced by its value and the label whose buddy it is, so the drive list
    // has a caption of its own, right of it ("/ ドライブ").
    m_driveLabel = makeLabel(this, QStringLiteral("DriveLabel"), Qt::AlignVCenter, false);
    m_driveLabel->setText(QStringLiteral("ドライブ"));
    m_driveLabel->setBuddy(Drive1);
    Drive1->setAccessibleName(QStringLiteral("ドライブ"));
    Dir1->setAccessibleName(QStringLiteral("フォルダー"));
    Text1->setAccessibleName(QStringLiteral("ファイル名"));
    Label1->setBuddy(Text2);

    struct Place {
        QWidget* w;
        int left, top, width, height;
    } const places[] = {
        {Drive1, 120, 120, 1455, 300},        {Dir1, 120, 480, 3375, 930},
        {Text1, 120, 1560, 3375, 270},        {Command2, 120, 1920, 1095, 375},
        {Command1, 1320, 1920, 1095, 375},    {Command4, 2520, 1920, 975, 375},
        {Label1, 120, 2400, 2055, 255},       {Command3, 2280, 2400, 1215, 255},
        {Text2, 120, 2640, 3375, 270},        {Label2, 120, 3000, 3375, 735},
        {m_driveLabel, 1680, 120, 1815, 300},
    };
    for (const Place& p : places)
        placeTwips(p.w, p.left, p.top, p.width, p.height);

    QWidget* const order[] = {Drive1, Dir1, Text1, Command1, Command2, Text2, Command3, Command4};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Keys: the two text boxes, the two lists and the buttons are watched.
    for (QWidget* w :
         {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Dir1),
          static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2),
          static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command4)})
        w->installEventFilter(this);

    // Hints: moves over a control stay with it, so only the free surface reaches the dialog.
    setMouseTracking(true);
    for (QWidget* w :
         {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Command1),
          static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command4)})
        w->setMouseTracking(true);
    for (QWidget* w :
         {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Command1),
          static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command4),
          static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1), Dir1->viewport(),
          static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)})
        w->setAttribute(Qt::WA_NoMousePropagation);

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form2::Command4_Click);
    connect(Drive1, &QComboBox::currentIndexChanged, this, &Form2::Drive1_Change);

    // Before Load the lists show where the program stands, as freshly made lists do.
    QSignalBlocker quiet(Drive1);
    Drive1->setDrive(DriveList::driveOf(Dir1->path()));
}

void Form2::Load() {
    const AppState& s = m.state;
    Text2->setText(s.SaveNameTemplate);
    makeFileName(s.SaveNameTemplate);
    // The drive goes before the directory, since a change of drive sends Dir1 to the volume's root
    // and the next line then takes it to SaveDir. If SaveDir no longer exists, both calls refuse
    // it and the lists stay as they were.
    Drive1->setDrive(DriveList::driveOf(s.SaveDir));
    Dir1->setPath(s.SaveDir);
    Label1->setText(QStringLiteral("ファイル名テンプレート"));
    Command1->setText(QStringLiteral("取り消し"));
    Command2->setText(QStringLiteral("保存"));
    Command3->setText(QStringLiteral("今すぐ反映"));
    Command4->setText(QStringLiteral("適用のみ"));
    Label2->clear();
    setWindowTitle(kSaveCaption);
    Drive1->setFocus(Qt::OtherFocusReason);
}

void Form2::Command1_Click() {
    reject();
}

void Form2::Drive1_Change() {
    Dir1->setPath(Drive1->drive());
}

void Form2::Form_KeyDown(int key) {
    if (key == Qt::Key_Escape)
        Command1_Click();
}

// Returning true ends the event here, so the control does not see a key that has run a command.
// Other keys and the mouse moves go on to their control.
bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Text1) {
            if (isEnter(key)) {
                Command2_Click();
                return true;
            }
            if (key == Qt::Key_Escape) {
                Command1_Click();
                return true;
            }
        } else if (watched == Text2 || watched == Dir1 || watched == Drive1) {
            // Enter has a meaning in the template box but not in the two lists, which receive it
            // as usual.
            if (watched == Text2 && isEnter(key)) {
                Command3_Click();
                return true;
            }
            if (key == Qt::Key_Escape) {
                Form_KeyDown(key);
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseMove) {
        // Stays null for a watched control without a hint, and Label2 is then left alone.
        const QString* hint = nullptr;
        if (watched == Text1)
            hint = &kHintText1;
        else if (watched == Text2)
            hint = &kHintText2;
        else if (watched == Command1)
            hint = &kHintCommand1;
        else if (watched == Command2)
            hint = &kHintCommand2;
        else if (watched == Command3)
            hint = &kHintCommand3;
        else if (watched == Command4)
            hint = &kHintCommand4;
        // Moves arrive in quick succession, so the label is set only when the text differs.
        if (hint && Label2->text() != *hint)
            Label2->setText(*hint);
    }
    return QDialog::eventFilter(watched, event);
}

// The call goes to QWidget and skips QDialog's handler, which would also press the default button
// on Enter.
void Form2::keyPressEvent(QKeyEvent* event) {
    // Keys that no control took (Escape on a button) do nothing: the dialog does not close itself.
    QWidget::keyPressEvent(event);
}

// Reached when the pointer is over the free surface between the controls, which is where a hint
// stops applying.
void Form2::mouseMoveEvent(QMouseEvent* event) {
    if (!Label2->text().isEmpty())
        Label2->clear();
    QDialog::mouseMoveEvent(event);
}

} // namespace parlevo
