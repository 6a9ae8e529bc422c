/*
 * Builds the room data editor, fills it from the current room in AppState and reacts to focus,
 * typing and buttons. The controls are made once, while Load may run again and so resets what an
 * earlier showing left behind. Fields change through Load, through the set functions that the data
 * file picker uses, and through the user's typing. The help area Label9 is shared: focus handling
 * writes a field's help there and commentPreview writes a filled-in sample of the comment format,
 * so the order of those writes matters throughout.
 */
#include "room_editor/Form3.h"

#include "durability/NativeNames.h"
#include "platform/qt/ListTextColour.h"
#include "platform/qt/TwipsGeometry.h"
#include "room_editor/EditorTexts.h"
#include "room_editor/Form4.h"
#include "room_editor/MultiLineText.h"
#include "room_editor/ParticipantEntry.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

namespace parlevo {

using namespace editor_texts;

Form3::Form3(Module1& m, ChatWindowAccess& chat, KnownFiles& known, QWidget* parent)
    : FormDialog(QStringLiteral("Form3"), parent), m_module(m), m_chat(chat), m_known(known) {
    // The control pointers have no value until buildControls has run, and Load writes through
    // them, so this call must stay first.
    buildControls();
    loadNow();
}

// Works in stages that depend on each other: all controls are created first, then placed,
// described, put in tab order and connected. The tables below copy the pointers, so a control has
// to exist before the table that names it.
void Form3::buildControls() {
    fixSizeTwips(this, 8325, 5115);

    Label1 = makeLabel(this, QStringLiteral("Label1"), Qt::AlignVCenter, true);
    Text1 = makeLine(this, QStringLiteral("Text1"));
    Command1 = makeButton(this, QStringLiteral("Command1"));
    Label2 = makeLabel(this, QStringLiteral("Label2"), Qt::AlignVCenter, true);
    Text2 = makeLine(this, QStringLiteral("Text2"));
    Label3 = makeLabel(this, QStringLiteral("Label3"), Qt::AlignVCenter, true);
    Text3 = makeLine(this, QStringLiteral("Text3"));
    Label4 = makeLabel(this, QStringLiteral("Label4"), Qt::AlignVCenter, true);
    Text4 = makeMultiLine(this, QStringLiteral("Text4"));
    Label5 = makeLabel(this, QStringLiteral("Label5"), Qt::AlignVCenter, true);
    Text5 = makeMultiLine(this, QStringLiteral("Text5"));
    Label6 = makeLabel(this, QStringLiteral("Label6"), Qt::AlignVCenter, true);
    Text6 = makeLine(this, QStringLiteral("Text6"));
    Label7 = makeLabel(this, QStringLiteral("Label7"), Qt::AlignVCenter, true);
    Text7 = makeLine(this, QStringLiteral("Text7"));
    Label10 = makeLabel(this, QStringLiteral("Label10"), Qt::AlignVCenter, true);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // Without NoInsert, Enter would add typed text as a new item, and LogAction, which returns the
    // item's index, could then report an action that does not exist.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Label8 = makeLabel(this, QStringLiteral("Label8"), Qt::AlignVCenter, true);
    // The array index is also the action number passed to Command2_Click, so the order of these
    // buttons is fixed.
    for (int i = 0; i < 5; ++i)
        Command2[i] = makeButton(this, QStringLiteral("Command2_%1").arg(i));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    drawItemsInTextColour(List1);
    Label9 = makeLabel(this, QStringLiteral("Label9"), Qt::AlignVCenter, true);
    Label9->setWordWrap(true);
    Label9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Command3 = makeButton(this, QStringLiteral("Command3"));
    Command5 = makeButton(this, QStringLiteral("Command5"));
    Command6 = makeButton(this, QStringLiteral("Command6"));

    // Positions are in twips (1/1440 inch). Captions start at 120 and fields at 1680; the
    // right-hand column starts at 5520 and is 2655 wide, so it ends at 8175, which leaves a margin
    // of 150 in the form's width of 8325.
    struct Place {
        QWidget* w;
        int left, top, width, height;
    } const places[] = {
        {Label1, 120, 120, 1455, 255},      {Text1, 1680, 120, 2775, 270},
        {Command1, 4440, 120, 975, 255},    {Label2, 120, 480, 1455, 255},
        {Text2, 1680, 480, 3735, 270},      {Label3, 120, 840, 1455, 255},
        {Text3, 1680, 840, 1095, 270},      {Label4, 120, 1200, 1455, 255},
        {Text4, 1680, 1200, 3735, 615},     {Label5, 120, 1920, 1455, 255},
        {Text5, 1680, 1920, 3735, 615},     {Label6, 120, 2640, 1455, 255},
        {Text6, 1680, 2640, 3735, 270},     {Label7, 120, 3000, 1455, 255},
        {Text7, 1680, 3000, 3735, 270},     {Label10, 120, 3360, 1455, 255},
        {Combo1, 1680, 3360, 2295, 300},    {Label8, 5520, 120, 2655, 255},
        {Command2[0], 5520, 480, 735, 255}, {Command2[1], 6240, 480, 735, 255},
        {Command2[2], 6960, 480, 735, 255}, {Command2[3], 7800, 360, 375, 255},
        {Command2[4], 7800, 600, 375, 255}, {List1, 5520, 840, 2655, 2760},
        {Label9, 120, 3720, 8055, 855},     {Command3, 120, 4680, 1335, 375},
        {Command5, 5640, 4680, 1215, 375},  {Command6, 6960, 4680, 1215, 375},
    };
    for (const Place& p : places)
        placeTwips(p.w, p.left, p.top, p.width, p.height);

    // Each field is announced by the caption beside it.
    const std::pair<QLabel*, QWidget*> captions[] = {
        {Label1, Text1}, {Label2, Text2}, {Label3, Text3}, {Label4, Text4},
        {Label5, Text5}, {Label6, Text6}, {Label7, Text7}, {Label10, Combo1},
    };
    for (const auto& [label, field] : captions)
        label->setBuddy(field);
    // A list's name is not taken from a buddy: it is given its caption's text. Tab lands on the
    // combo's line edit, which is named as the combo is.
    List1->setAccessibleName(QStringLiteral("参加者一覧"));
    // The combo has a line edit only because setEditable(true) ran above; otherwise this pointer
    // would be null.
    Combo1->lineEdit()->setAccessibleName(QStringLiteral("編集中のログ"));
    // The help the editor shows under the fields is each field's description as well.
    const std::pair<QWidget*, int> helps[] = {
        {Text1, 1},  {Text2, 2}, {Text3, 3},
        {Text4, 4},  {Text5, 5}, {Text6, 6},
        {Text7, 7},  {List1, 8}, {Combo1->lineEdit(), 9},
        {Combo1, 9},
    };
    // The help numbers are the same ones eventFilter uses, so a change to one table has to be made
    // in both places.
    for (const auto& [field, help] : helps)
        field->setAccessibleDescription(HelpText(help).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    QWidget* const order[] = {Text1,       Text2,       Text3,       Text4,       Text5,    Text6,
                              Text7,       Command1,    Command2[0], List1,       Command5, Command6,
                              Command2[1], Command2[2], Command2[3], Command2[4], Command3, Combo1};
    // Each call places one control after the one before it, so the chain has to be built from
    // front to back.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* w :
         {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3),
          static_cast<QWidget*>(Text4), static_cast<QWidget*>(Text5), static_cast<QWidget*>(Text6),
          static_cast<QWidget*>(Text7), static_cast<QWidget*>(List1), static_cast<QWidget*>(Combo1)})
        w->installEventFilter(this);
    if (Combo1->lineEdit())
        Combo1->lineEdit()->installEventFilter(this);

    // Fires for setText and clear as well as for typing, whenever the text really changes, so
    // Load, setRoomFields and Command3_Click can each rewrite Label9.
    connect(Text6, &QLineEdit::textChanged, this, [this] { commentPreview(); });
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    for (int i = 0; i < 5; ++i)
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Command2_Click(0); });
    connect(Command3, &QPushButton::clicked, this, &Form3::Command3_Click);
    connect(Command5, &QPushButton::clicked, this, &Form3::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form3::Command6_Click);
}

void Form3::Load() {
    const AppState& s = m_module.state;
    const RoomData& r = s.Room;
    Label1->setText(QStringLiteral("データファイル"));
    // A name that is not UTF-8 (recovered from init.ini) shows as the picker shows it.
    QByteArray native;
    m_loadedName = nativePath(s.DataFileName, native) ? FileEntry{native, shownName(native)}
                                                      : FileEntry{QByteArray(), s.DataFileName};
    Text1->setText(m_loadedName.shown);
    Command1->setText(QStringLiteral("読み込み"));
    Label2->setText(QStringLiteral("タイトル"));
    Text2->setText(r.RoomTitle);
    Label3->setText(QStringLiteral("拡張子"));
    Text3->setText(r.LogExtension);
    Label4->setText(QStringLiteral("ヘッダー"));
    // Only a copy is expanded, so the room keeps its %N codes. A header "a%Nb" appears in the
    // field as two lines. The comment format and the rule line go into single-line fields and keep
    // %N as typed.
    QString header = r.HeaderTemplate;
    m_module.ReplaceAll(header, QStringLiteral("%N"), s.NewLine);
    setMultiLineText(Text4, header);
    Label5->setText(QStringLiteral("フッター"));
    QString footer = r.FooterTemplate;
    m_module.ReplaceAll(footer, QStringLiteral("%N"), s.NewLine);
    setMultiLineText(Text5, footer);
    Label6->setText(QStringLiteral("発言の書式"));
    Text6->setText(r.CommentTemplate);
    Label7->setText(QStringLiteral("罫線"));
    Text7->setText(r.LineTemplate);
    Label8->setText(QStringLiteral("参加者一覧"));
    const char* const command2Captions[] = {"編集", "追加", "削除", "↑", "↓"};
    for (int i = 0; i < 5; ++i)
        Command2[i]->setText(QString::fromUtf8(command2Captions[i]));
    // The arrows are captions to see; a screen reader says what they do.
    Command2[3]->setAccessibleName(QStringLiteral("上へ"));
    Command2[4]->setAccessibleName(QStringLiteral("下へ"));
    Command5->setText(QStringLiteral("OK"));
    Command6->setText(QStringLiteral("Cancel"));
    setWindowTitle(kEditorCaption);
    // Load can run more than once; without this the choices would be listed again after the old
    // ones.
    Combo1->clear();
    for (const QString& action : kLogActions)
        Combo1->addItem(action);
    Label10->setText(QStringLiteral("編集中のログ"));
    Combo1->setCurrentIndex(0);

    QList<Participant> participants;
    // The list ends at the first empty name: with names at 0 and 1 and none at 2, two participants
    // are shown whatever follows. The bound is tested first, so the arrays are not read past their
    // end.
    for (int i = 0; i < kMaxParticipants && !r.ParticipantName[i].isEmpty(); ++i)
        participants.append({r.ParticipantName[i], r.ParticipantTag[i]});
    fillEntries(List1, participants);

    // Setting Text6 above may have run the preview, whose text is removed here. The focus is set
    // after this, or the help it brings up could be wiped.
    Label9->clear();
    // With no field remembered, the next focus event shows its help even if it comes from the
    // window becoming active.
    m_helpField = nullptr;
    Command3->setText(QStringLiteral("全項目クリア"));
    Text1->setFocus(Qt::OtherFocusReason);
}

int Form3::LogAction() const {
    const int i = Combo1->currentIndex();
    // Text typed over the choice selects no item, which counts as "leave the log alone".
    if (i < 0 || Combo1->currentText() != Combo1->itemText(i))
        return 0;
    // The index alone is not enough: with item 2 current and its text altered, the index can still
    // be 2, but the comparison fails and the answer is 0.
    return i;
}

void Form3::setDataFileName(const QString& shown, const QByteArray& native) {
    // Name and bytes change together with Text1; otherwise the shown name could be paired with
    // another file's bytes.
    m_loadedName = {native, shown};
    Text1->setText(shown);
}

void Form3::setParticipants(const QList<Participant>& participants) {
    fillEntries(List1, participants);
}

void Form3::setRoomFields(const QString& title, const QString& extension, const QString& header,
                          const QString& footer, const QString& comment, const QString& line) {
    Text2->setText(title);
    Text3->setText(extension);
    // The text goes in unchanged, so a caller that wants line breaks instead of %N has to expand
    // them first, as Load does.
    setMultiLineText(Text4, header);
    setMultiLineText(Text5, footer);
    Text6->setText(comment);
    Text7->setText(line);
}

int Form3::selectedParticipant() const {
    // Asks for the selection and not the current row, because a list can have a current row while
    // nothing is selected.
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.first());
}

void Form3::selectParticipant(int index) {
    // With three entries, 0 to 2 select a row, while -1 and 3 clear the selection.
    if (index < 0 || index >= List1->count()) {
        clearListSelection(List1);
        return;
    }
    List1->setCurrentRow(index);
    List1->scrollToItem(List1->item(index));
}

bool Form3::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Focus on the combo's inner line edit counts as focus on the combo, so both lead to help
        // 9.
        QObject* field = watched == Combo1->lineEdit() ? Combo1 : watched;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A field that gets the focus back when the window is active again (after a message
        // box, say) has not moved: its help stays, and the preview does not run again, which
        // would show the same message box once more, and again after that.
        const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        // Both conditions are needed: a field that regains focus but is not the remembered one
        // still gets its help shown.
        if (returning && field == m_helpField)
            return QDialog::eventFilter(watched, event);
        int help = 0;
        if (field == Text1)
            help = 1;
        else if (field == Text2)
            help = 2;
        else if (field == Text3)
            help = 3;
        else if (field == Text4)
            help = 4;
        else if (field == Text5)
            help = 5;
        else if (field == Text6)
            help = 6;
        else if (field == Text7)
            help = 7;
        else if (field == List1)
            help = 8;
        else if (field == Combo1)
            help = 9;
        if (help) {
            // Recorded before commentPreview runs: if that opens a message box, the focus comes
            // back while the call is still in progress, and the test above must already recognise
            // the field.
            m_helpField = field;
            if (help == 6)
                commentPreview();
            else
                Label9->setText(HelpText(help));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form3::commentPreview() {
    QString text = Text6->text();
    // The table below copies the date and time strings out of AppState, so they have to be brought
    // up to date before it is built.
    m_module.GetDateParts();
    Participant sample{QStringLiteral("[名前]"), QStringLiteral("[タグ]")};
    if (const int i = selectedParticipant(); i >= 0)
        sample = entryParticipant(List1->item(i));
    const AppState& s = m_module.state;
    const std::pair<QString, QString> codes[] = {
        {QStringLiteral("%Y"), s.DateYear},
        {QStringLiteral("%M"), s.DateMonth},
        {QStringLiteral("%D"), s.DateDay},
        {QStringLiteral("%W"), s.DateWeekday},
        {QStringLiteral("%H"), s.TimeHour},
        {QStringLiteral("%I"), s.TimeMinute},
        {QStringLiteral("%S"), s.TimeSecond},
        {QStringLiteral("%C"), sample.name},
        {QStringLiteral("%V"), sample.tag},
        {QStringLiteral("%N"), s.NewLine},
        {QStringLiteral("%Q"), QStringLiteral("[発言]")},
    };
    // The codes are replaced one after another in the same string, so text inserted early is
    // searched for the later codes: a tag containing %N breaks the line in the preview. Reordering
    // the table can change the result.
    for (const auto& [code, value] : codes)
        m_module.ReplaceAll(text, code, value);
    Label9->setText(HelpText(6) + s.NewLine + text);
}

void Form3::Command1_Click() {
    Form4 picker(m_module, *this, this);
    // Blocks until the picker closes. It fills this form through the reference it was given, so
    // the result of exec is not needed.
    picker.exec();
}

void Form3::Command3_Click() {
    // Both No and Cancel leave the fields alone. After Yes only the controls are emptied;
    // AppState, the log choice in Combo1 and m_loadedName stay as they are.
    if (m_module.dialogs.message(kClearAllQuestion, Buttons::YesNoCancel, Answer::No, Answer::Cancel) !=
        Answer::Yes)
        return;
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
    Text5->clear();
    Text6->clear();
    Text7->clear();
    List1->clear();
}

void Form3::Command6_Click() {
    // Nothing has to be undone, because the edits live only in the controls and Load fills those
    // again from AppState.
    reject();
}

void Form3::showMessage(const QString& text) {
    m_module.dialogs.message(text, Buttons::Ok);
}

// Calls QWidget's handler directly to bypass QDialog's, which would reject the dialog on Escape
// and click the default button on Enter.
void Form3::keyPressEvent(QKeyEvent* event) {
    // The editor handles no keys of its own: Escape does not close it, Enter presses nothing.
    QWidget::keyPressEvent(event);
}

} // namespace parlevo
