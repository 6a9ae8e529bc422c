// The room editor's OK decided without a window: what may be saved, under which names, and
// what becomes of the log view.
#include "session/RoomSave.h"
#include "durability/NativeNames.h"
#include "tests/support/StorageFixture.h"

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks planRoomSave and decideLogAfterSave with plain values. The plan tests start from
// fields(), a set with neither refusal nor warning, and change what they examine, so a different
// plan comes from that change. The last test passes scripted dialogs and reads both the decision
// and the boxes shown. The fixture's teardown also fails a test that meets an unscripted question
// or leaves a scripted answer unused.
struct RoomSave : StorageFixture {
    RoomFields fields() const {
        RoomFields f;
        f.dataFileName = u"room.dat"_s;
        f.title = u"部屋"_s;
        f.extension = u"htm"_s;
        f.header = u"H"_s;
        f.comment = u"%C > %Q"_s;
        f.participants = {{u"大翔"_s, u"A"_s}};
        return f;
    }
};

TEST_F(RoomSave, FieldsThatCannotBeSavedAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        void (*change)(RoomFields&);
        RoomRefusal refusal;
        // The characters the refusal has to name; empty where the refusal is not about encoding.
        QString unstorable;
    } const cases[] = {
        {"no data file name", [](RoomFields& f) { f.dataFileName.clear(); }, RoomRefusal::NoDataFileName, {}},
        {"no participants", [](RoomFields& f) { f.participants.clear(); }, RoomRefusal::NoParticipants, {}},
        {"a name CP932 cannot hold", [](RoomFields& f) { f.dataFileName = u"部屋😀.dat"_s; },
         RoomRefusal::UnstorableFileName, u"😀"_s},
        {"an extension CP932 cannot hold", [](RoomFields& f) { f.extension = u"h한"_s; },
         RoomRefusal::UnstorableExtension, u"한"_s},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one case's change cannot cause the next one's refusal.
        RoomFields f = fields();
        c.change(f);
        const RoomSavePlan plan = planRoomSave(m, f);
        EXPECT_EQ(plan.refusal, c.refusal) << c.what;
        EXPECT_EQ(plan.unstorable, c.unstorable) << c.what;
    }
    // The engine m holds these dialogs, so a box raised while planning would show up here.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "deciding shows nothing";
}

TEST_F(RoomSave, ThePlanCarriesTheStoredNamesTheRoomAndItsWarnings) {
    RoomFields f = fields();
    f.extension.clear();   // no extension: txt
    f.title = u"%T部屋"_s; // "%T" is taken out, with a warning
    f.comment = u"%C"_s;   // no "%Q": a warning
    // Form D splits ガ into カ and a combining mark that CP932 lacks, so the name can be stored only
    // if it is composed before the check.
    f.dataFileName = u"ガ"_s.normalized(QString::NormalizationForm_D) + u".dat"_s; // decomposed
    const RoomSavePlan plan = planRoomSave(m, f);
    ASSERT_EQ(plan.refusal, RoomRefusal::None);
    EXPECT_EQ(plan.fileName, u"ガ.dat"_s) << "taken composed, as CP932 holds it";
    EXPECT_EQ(plan.room.extension, u"txt"_s);
    EXPECT_EQ(plan.room.title, u"部屋"_s);
    EXPECT_TRUE(plan.warnTitleHadT);
    EXPECT_TRUE(plan.warnNoWords);
    EXPECT_EQ(plan.room.participants.size(), 1);
    // The path follows the extension the plan settled on: empty gives 20250103.txt here, "htm"
    // gives 20250103.htm below.
    EXPECT_EQ(plan.newLogPath, state.LogDir + u"20250103.txt"_s);

    RoomFields g = fields();
    g.dataFileName = u"a:b.dat"_s;
    const RoomSavePlan filtered = planRoomSave(m, g);
    EXPECT_EQ(filtered.fileName, u"a：b.dat"_s) << "the file name filter";
    EXPECT_FALSE(filtered.warnNoWords);
    EXPECT_FALSE(filtered.warnTitleHadT);
    EXPECT_EQ(filtered.newLogPath, state.LogDir + u"20250103.htm"_s);
}

TEST_F(RoomSave, TheNameAsLoadedGoesToTheFileItCameFrom) {
    RoomFields f = fields();
    // The file name's bytes as found on disk, two for each kanji.
    const QByteArray sjis("\x95\x94\x89\xae.dat"); // 部屋.dat in Shift_JIS
    f.loadedName = {sjis, u"部屋.dat"_s};
    f.dataFileName = u"部屋.dat"_s;
    const RoomSavePlan plan = planRoomSave(m, f);
    ASSERT_EQ(plan.refusal, RoomRefusal::None);
    EXPECT_EQ(plan.fileName, fromNativeName(sjis)) << "not its UTF-8 form, another file";
    // loadedName is still set, but its text no longer matches the field, so its bytes must not be
    // used.
    f.dataFileName = u"別.dat"_s; // typed over: the name typed
    EXPECT_EQ(planRoomSave(m, f).fileName, u"別.dat"_s);
}

TEST_F(RoomSave, TheLogViewAfterTheSave) {
    const QString htm = state.LogDir + u"20250103.htm"_s;
    // 1 and 2 settle the action outright; 0 leaves it open, and with no file at the path the log
    // is kept.
    EXPECT_EQ(decideLogAfterSave(1, state, known, htm, dialogs).action, LogAfterSave::NewHeader);
    EXPECT_EQ(decideLogAfterSave(2, state, known, htm, dialogs).action, LogAfterSave::LoadToday);
    EXPECT_EQ(decideLogAfterSave(0, state, known, htm, dialogs).action, LogAfterSave::Keep);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "no log there: no question";

    // Puts a file at htm without recording it in known, so 0 now has to ask.
    dir.write(u"log/20250103.htm"_s, "theirs\r\n");
    struct Case {
        int pick; // 5 is no button: the box closed
        LogAfterSave action;
        // Set only when the answer keeps the current log although another file holds its path.
        bool overwrite;
    } const cases[] = {
        {0, LogAfterSave::LoadToday, false},
        {1, LogAfterSave::Keep, true},
        {2, LogAfterSave::Cancel, false},
        {5, LogAfterSave::Cancel, false},
    };
    for (const Case& c : cases) {
        // Empties the record of boxes, so the count below is this case's alone.
        dialogs.clear();
        dialogs.pick(c.pick);
        const LogDecision d = decideLogAfterSave(0, state, known, htm, dialogs);
        EXPECT_EQ(d.action, c.action) << c.pick;
        EXPECT_EQ(d.overwriteAtClose, c.overwrite) << c.pick;
        EXPECT_EQ(dialogs.shown.size(), 1) << c.pick;
    }
    dialogs.clear();
    // The file is still there and no pick is scripted, so a question would fail the test.
    EXPECT_EQ(decideLogAfterSave(1, state, known, htm, dialogs).action, LogAfterSave::NewHeader);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "a chosen action asks nothing";
}

} // namespace
