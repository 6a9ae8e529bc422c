// Shut-down: today's log and then the settings reach the disk.
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "storage/DailyLog.h"
#include "storage/SettingsFile.h"
#include "toolkit/widgets/LogView.h"

namespace parlevo {

using namespace chat_texts;

bool Form1::Form_Unload() {
    AppState& s = m_state;
    if (s.LogDeleted && services.dialogs.message(kLogDeletedQuestion, Buttons::YesNo) == Answer::Yes)
        s.LogDeleted = false;
    if (!s.LogDeleted) {
        while (Text1->endsWith(s.NewLine))
            Text1->truncate(Text1->length() - s.NewLine.size());
        // Whatever kept the log from the disk, the user decides: the day's text is only here.
        if (WriteTodayLog(s, Text1->text()) != 0 &&
            services.dialogs.message(kLogRefusedQuestion, Buttons::YesNoCancel) != Answer::Yes)
            return true;
    }
    WriteSettings(s, Text1->fontSize());
    return false;
}

} // namespace parlevo
