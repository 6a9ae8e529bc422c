#pragma once
#include "core/Module1.h"
#include "durability/FileAccess.h"
#include "durability/KnownFiles.h"
#include "formats/RoomFile.h"
#include "room_editor/ChatWindowAccess.h"
#include "session/RoomSave.h"

#include "platform/qt/FormDialog.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace parlevo {

/**
 * The room data editor: shows the current room from AppState, edits it, and on OK writes
 * it to a room data file, makes it the current room and refreshes the chat window. Nothing
 * in AppState changes before OK. Shown modally with exec().
 */
class Form3 : public FormDialog {
    Q_OBJECT
public:
    /** known: the files this run read or wrote; a log the user lets the close replace joins them. */
    Form3(Module1& m, ChatWindowAccess& chat, KnownFiles& known, QWidget* parent = nullptr);

    /** Fills every field from AppState; runs whenever the editor is shown. */
    void Load() override;
    /** What to do with the log view after saving: 0 nothing, 1 clear, 2 load today's log. */
    int LogAction() const;

    // What the data file picker fills in.
    /** The name of the file loaded: as it shows, and its bytes as DataDir holds them. */
    void setDataFileName(const QString& shown, const QByteArray& native);
    /** Replaces the participant list; nothing is selected afterwards. */
    void setParticipants(const QList<Participant>& participants);
    /** Title, extension, header, footer (shown as given), comment format, rule line. */
    void setRoomFields(const QString& title, const QString& extension, const QString& header,
                       const QString& footer, const QString& comment, const QString& line);

    /** The participant list's selected index, -1 for none. */
    int selectedParticipant() const;

public slots:
    void Command1_Click();
    /** 0 edit, 1 add, 2 delete, 3 move up, 4 move down. */
    void Command2_Click(int index);
    void Command3_Click();
    void Command5_Click();
    void Command6_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void commentPreview();
    void selectParticipant(int index);
    void editParticipant();
    void addParticipant();
    void deleteParticipant();
    void moveParticipant(int by);
    void showMessage(const QString& text);
    /** The fields as OK takes them. */
    RoomFields typedFields() const;
    /** After the room is written: the chat window shows it, LogPath follows, the log view as decided. */
    void takeOverRoom(const QString& newLogPath, const LogDecision& log);

    Module1& m_module;
    ChatWindowAccess& m_chat;
    KnownFiles& m_known;
    /**
     * The data file name that Load (the current room's) or the picker put into Text1, with the
     * bytes of its file: while Text1 shows it, OK saves to that very file.
     */
    FileEntry m_loadedName;
    /** The field whose help the help area showed last. */
    QObject* m_helpField = nullptr;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QPlainTextEdit* Text4;
    QPlainTextEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QComboBox* Combo1;
    QListWidget* List1;
    QPushButton* Command1;
    QPushButton* Command2[5];
    QPushButton* Command3;
    QPushButton* Command5;
    QPushButton* Command6;
};

} // namespace parlevo
