#pragma once
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/EndRequest.h"
#include "platform/Random.h"
#include "platform/Shell.h"

#include <QString>

namespace parlevo {

/** What the chat window needs from outside: the real ones in the program, scripted ones in tests. */
struct AppServices {
    Dialogs& dialogs;
    const Clock& clock;
    Random& random;
    Shell& shell;
    /** The application directory, without a trailing "/" (the root "/" excepted). */
    QString applicationDirectory;
    /** Set when a signal or the session's end may come during the start's questions. */
    const EndRequest* endRequest = nullptr;

    bool endRequested() const { return endRequest && endRequest->requested(); }
};

} // namespace parlevo
