#pragma once

#include "vbscript/HostObject.h"
#include "vbscript/Limits.h"
#include "vbscript/ScriptError.h"
#include "vbscript/Variant.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vbs {

// The error information of the last failed operation. Number 0: no error.
struct ErrorInfo {
    qint32 number = 0;
    QString description;
    QString source;
    int line = 0;   // 1-based line in the source given to addCode (0: unknown)
    int column = 0; // 1-based column (0: unknown)
};

// A VBScript engine. One instance per use; instances share nothing, so
// several may run side by side (on one thread each).
//
// Typical use, as the wizard does it:
//   vbs::Engine engine;
//   engine.setLanguage("VBScript");
//   engine.reset();
//   engine.addObject("CScript", cscript, true);
//   if (!engine.addCode(source)) report(engine.lastError());
//   vbs::Variant result;
//   if (!engine.run("GetTagInfo", {path, artist, album, title}, &result)) ...
class Engine
{
public:
    // MsgBox(prompt, buttons, title): returns the button pressed (vbOK = 1 ...).
    using MsgBoxHandler = std::function<int(const QString &prompt, int buttons, const QString &title)>;
    // InputBox(prompt, title, default): returns the text entered, or an empty
    // string when cancelled.
    using InputBoxHandler =
        std::function<QString(const QString &prompt, const QString &title, const QString &defaultText)>;
    // Makes a new object for CreateObject(progId).
    using ObjectFactory = std::function<ObjectRef()>;
    // Called while a script runs so the host can process window events.
    using EventPump = std::function<void()>;

    Engine();
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Only "VBScript" (any letter case) is accepted; returns false otherwise.
    bool setLanguage(const QString &language);
    QString language() const;

    // Discards all code, script variables and named objects; keeps the
    // handlers and the object factories. Refused (returns false) while a
    // script is running.
    bool reset();

    // Makes `object` reachable as `name`; with globalMembers its members are
    // reachable as global names too (`Navigate x` for `CScript.Navigate x`).
    // Script definitions win over global members; among named objects the one
    // added first wins.
    void addObject(const QString &name, ObjectRef object, bool globalMembers = false);

    // Compiles `source` and runs its top-level statements. Returns false on
    // a compile error or when a top-level statement fails (see lastError()).
    bool addCode(const QString &source);

    // Calls the Sub or Function `name` (any letter case) with `args` and
    // stores its return value (Empty for a Sub) in `result`. Returns false
    // when the procedure is missing (35), the argument count is wrong (450),
    // or it raises an error (see lastError()). ByRef parameters write back
    // into `args` when it is given as a non-const list.
    bool run(const QString &name, QList<Variant> args = {}, Variant *result = nullptr);
    bool runWithByRef(const QString &name, QList<Variant> &args, Variant *result = nullptr);

    // Evaluates one expression in the global scope (as Eval does).
    bool evaluate(const QString &expression, Variant *result);

    // The last failure of addCode/run/evaluate; number 0 after a success.
    ErrorInfo lastError() const;

    void setMsgBoxHandler(MsgBoxHandler handler);
    void setInputBoxHandler(InputBoxHandler handler);

    // CreateObject gives only registered objects; any other ProgID raises 429.
    // ProgIDs match without regard to letter case. VBScript.RegExp and
    // Scripting.Dictionary are registered by the engine itself.
    void registerObjectFactory(const QString &progId, ObjectFactory factory);

    // The most memory the scripts of this engine may hold in all: strings,
    // arrays, dictionaries and objects their variables reach. Past it a
    // script gets error 7 "Out of memory", which On Error Resume Next
    // catches; the engine stays usable. Default kDefaultMemoryBudgetBytes
    // (256 MB).
    void setMemoryBudget(qint64 bytes);
    qint64 memoryBudget() const;

    // The pump runs about every `intervalMs` of wall time while a script runs
    // (it may call requestStop()).
    void setEventPump(EventPump pump, int intervalMs = 20);

    // Ends the running script as soon as possible, even inside an endless
    // loop: the running addCode/run returns false with error
    // kStoppedErrorNumber ("The script was stopped"), which On Error Resume
    // Next does not catch. Does nothing when no script is running.
    void requestStop();
    // Whether a stop was asked for and the script has not ended yet. A host
    // member that waits should end its wait then by throwing
    // ScriptError(kStoppedErrorNumber).
    bool isStopRequested() const;
    bool isRunning() const;

    class Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace vbs
