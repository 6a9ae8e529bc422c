// Start-up: paths, settings, the room, today's log path, the first speaker, the log view.
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "storage/DailyLog.h"
#include "storage/FileAccess.h"
#include "storage/FileErrors.h"
#include "storage/KnownFiles.h"
#include "storage/RoomFile.h"
#include "storage/SettingsFile.h"
#include "toolkit/core/AppDirectory.h"
#include "toolkit/widgets/LogView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <climits>
#include <cmath>

namespace parlevo {

using namespace chat_texts;

void Form1::MakeSample() {
    MakeSampleRoom(m_state);
    for (int i = 0; i < 3; ++i)
        List1->addItem(m_state.Room.ParticipantName[static_cast<size_t>(i)]);
}

void Form1::Form_Load() {
    forgetRememberedFiles(); // this run has read and written nothing yet
    AppState& s = m_state;
    RoomData& r = s.Room;
    SetConstants(s);
    s.AppDir = withTrailingSlash(services.applicationDirectory);
    s.LogDir = s.AppDir + QStringLiteral("log/");
    s.DataDir = s.AppDir + QStringLiteral("data/");
    services.random.seed(static_cast<std::uint64_t>(services.clock.now().toMSecsSinceEpoch()));

    ReadSettings(s);
    // The toggle adds the 1 back and shows the mode.
    s.AutoTageMode = s.AutoTageMode == INT_MIN ? INT_MAX : s.AutoTageMode - 1;
    menu_autotage_Click();
    bool isNumber = false;
    const double size = s.LogFontSize.trimmed().toDouble(&isNumber);
    if (isNumber && std::isfinite(size))
        Text1->setFontSize(size);

    List1->clear();
    m.DecodeQuotes(s.DataFileName);
    const RoomFileContents room = ReadRoomFile(m, s.DataFileName);
    QString present; // no value when no room is set up
    if (room.error == FileError::PathNotFound) {
        makeDirectory(s.DataDir);
        MakeSample();
        present = QStringLiteral("3");
    } else if (room.error == FileError::FileNotFound) {
        s.DataFileName = QStringLiteral("sample.dat");
        MakeSample();
        present = QStringLiteral("3");
    } else if (room.error != 0 && room.error != FileError::InputPastEnd) {
        if (services.dialogs.message(roomFileQuestion(room.error, s.NewLine), Buttons::YesNo) ==
            Answer::Yes) {
            MakeSample();
            present = QStringLiteral("3");
        }
    } else {
        // Opened: the room as far as the file goes.
        r.DataVersion = room.version;
        r.RoomTitle = room.title;
        r.LogExtension = room.extension;
        r.HeaderTemplate = room.header;
        r.FooterTemplate = room.footer;
        r.CommentTemplate = room.comment;
        r.LineTemplate = room.line;
        int count = 0;
        for (int i = 0; i < room.participants.size() && i < kMaxParticipants; ++i) {
            const Participant& p = room.participants[i];
            r.ParticipantName[static_cast<size_t>(i)] = p.name;
            r.ParticipantTag[static_cast<size_t>(i)] = p.tag;
            List1->addItem(p.name);
            if (p.tag != kDirectTag && p.tag != kIgnoreTag)
                ++count;
        }
        present = QString::number(count);
    }

    m.GetDateParts();
    s.LogDate = s.DateYear + s.DateMonth + s.DateDay;
    s.LogPath = s.LogDir + s.LogDate + QLatin1Char('.') + r.LogExtension;

    if (s.AutoTageMode == 2)
        AutoTageChange(0);
    else if (List1->count() > 0)
        selectIndex(0);

    for (QString* field : {&r.RoomTitle, &r.LogExtension, &r.HeaderTemplate, &r.FooterTemplate,
                           &r.CommentTemplate, &r.LineTemplate})
        m.DecodeQuotes(*field);

    Text1->setText(QString());
    Text1->setText(LoadTodayLog(m));

    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2->setFont(bold);
    Label1->setText(roomLabel(r.RoomTitle));
    Label2->setText(presentLabel(present));

    Text2->clear();
    setTabOrder(Text2, Text1);
    setTabOrder(Text1, List1);
    setTabOrder(List1, Command1);
    Text2->setFocus();
    Command1->setText(kSendCaption);

    s.LogDeleted = false;
    s.ScrollPending = true;

    recoverAndBeginJournal();
}

} // namespace parlevo
