/*
 * Presents the public Engine interface over one Interpreter held in a private object, forwarding
 * handlers, factories, the memory budget and stop requests unchanged. Each operation that runs
 * script code (addCode, run, runWithByRef and evaluate) goes through guarded. guarded clears the
 * last error, runs the body and turns any exception into an ErrorInfo and a false return.
 * lastError therefore reflects the most recent of those calls, or a reset.
 */
#include "vbscript/Engine.h"

#include "vbscript/Interpreter.h"
#include "vbscript/objects/Dictionary.h"
#include "vbscript/objects/RegExp.h"

namespace vbs {

class Engine::Private
{
public:
    explicit Private(Engine &engine) : interpreter(engine) {}

    // Catch order matters: bad_alloc derives from std::exception and must be caught first to be
    // reported as out of memory rather than an internal error. Only ScriptError carries a line and
    // column; the other errors report 0.
    template <typename F>
    bool guarded(F &&body)
    {
        lastError = ErrorInfo();
        try {
            body();
            return true;
        } catch (const ScriptError &e) {
            lastError = {e.number(), e.description(), e.source(), e.line(), e.column()};
        } catch (const std::bad_alloc &) {
            const ScriptError e(ErrorCode::OutOfMemory);
            lastError = {e.number(), e.description(), e.source(), 0, 0};
        } catch (const std::exception &) {
            const ScriptError e(ErrorCode::InternalError);
            lastError = {e.number(), e.description(), e.source(), 0, 0};
        }
        return false;
    }

    Interpreter interpreter;
    ErrorInfo lastError;
};

// Both built-in ProgIDs are registered at construction, before any code can call CreateObject.
Engine::Engine() : d(std::make_unique<Private>(*this))
{
    registerObjectFactory(QStringLiteral("VBScript.RegExp"), &makeRegExp);
    registerObjectFactory(QStringLiteral("Scripting.Dictionary"), &makeDictionary);
}

Engine::~Engine() = default;

bool Engine::setLanguage(const QString &language)
{
    return language.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) == 0;
}

QString Engine::language() const
{
    return QStringLiteral("VBScript");
}

bool Engine::reset()
{
    // Refused while running so that code in progress keeps its variables and procedures.
    if (d->interpreter.isRunning())
        return false;
    d->interpreter.reset();
    d->lastError = ErrorInfo();
    return true;
}

void Engine::addObject(const QString &name, ObjectRef object, bool globalMembers)
{
    d->interpreter.addObject(name, std::move(object), globalMembers);
}

bool Engine::addCode(const QString &source)
{
    return d->guarded([&] { d->interpreter.addCode(source); });
}

bool Engine::run(const QString &name, QList<Variant> args, Variant *result)
{
    // args is taken by value, so ByRef writes land in this copy and are lost to the caller;
    // runWithByRef is the form that writes back.
    return runWithByRef(name, args, result);
}

bool Engine::runWithByRef(const QString &name, QList<Variant> &args, Variant *result)
{
    return d->guarded([&] {
        Variant value = d->interpreter.run(name, args);
        if (result)
            *result = std::move(value);
    });
}

bool Engine::evaluate(const QString &expression, Variant *result)
{
    return d->guarded([&] {
        Variant value = d->interpreter.evaluate(expression);
        if (result)
            *result = std::move(value);
    });
}

ErrorInfo Engine::lastError() const
{
    return d->lastError;
}

void Engine::setMsgBoxHandler(MsgBoxHandler handler)
{
    d->interpreter.setMsgBoxHandler(std::move(handler));
}

void Engine::setInputBoxHandler(InputBoxHandler handler)
{
    d->interpreter.setInputBoxHandler(std::move(handler));
}

void Engine::registerObjectFactory(const QString &progId, ObjectFactory factory)
{
    d->interpreter.registerObjectFactory(progId, std::move(factory));
}

void Engine::setEventPump(EventPump pump, int intervalMs)
{
    d->interpreter.setEventPump(std::move(pump), intervalMs);
}

void Engine::setMemoryBudget(qint64 bytes)
{
    d->interpreter.setMemoryBudget(bytes);
}

qint64 Engine::memoryBudget() const
{
    return d->interpreter.memoryBudget();
}

void Engine::requestStop()
{
    // Stop requests are forwarded only while a script runs.
    if (d->interpreter.isRunning())
        d->interpreter.requestStop();
}

bool Engine::isStopRequested() const
{
    // Because isRunning is checked first, a stop is reported only while a script is still running.
    return d->interpreter.isRunning() && d->interpreter.stopRequested();
}

bool Engine::isRunning() const
{
    return d->interpreter.isRunning();
}

} // namespace vbs
