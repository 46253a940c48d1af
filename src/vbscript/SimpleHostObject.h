#pragma once

#include "vbscript/HostObject.h"

#include <QString>

#include <functional>
#include <type_traits>
#include <vector>

namespace vbs {

// A HostObject whose members are registered with lambdas:
//
//   class Browser : public vbs::SimpleHostObject {
//   public:
//       Browser() : SimpleHostObject("WebBrowser") {
//           addMethod("Navigate", 1, 1, [this](vbs::Args a) { navigate(vbs::Coerce::toString(a[0])); });
//           addProperty("ReadyState", [this] { return vbs::Variant(m_state); });
//           addProperty("Silent", [this] { return vbs::Variant(m_silent); },
//                       [this](const vbs::Variant &v) { m_silent = vbs::Coerce::toBool(v); });
//           addIndexedProperty("item", 1, 1, [this](vbs::Args a) { return item(a[0]); });
//           setDefaultMember("item");
//           setEnumerator([this] { return std::make_unique<vbs::ListEnumerator>(all()); });
//       }
//   };
//
// Methods get their arguments as Args (writable: ByRef write-back). The
// engine checks the argument counts given here and raises 450 otherwise.
// A method may return void or Variant. `Set` on a property uses the same
// setter as `Let`; the setter sees an object in the value.
class SimpleHostObject : public HostObject
{
public:
    using Method = std::function<Variant(Args)>;
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant &)>;
    using IndexedGetter = std::function<Variant(Args)>;
    using IndexedSetter = std::function<void(Args, const Variant &)>;
    using EnumeratorFactory = std::function<std::unique_ptr<Enumerator>()>;

    explicit SimpleHostObject(QString typeName) : m_typeName(std::move(typeName)) {}

    // maxArgs -1 means any number.
    template <typename F>
    void addMethod(const QString &name, int minArgs, int maxArgs, F function)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F, Args>>)
            addMember(name, minArgs, maxArgs, [f = std::move(function)](Args a) {
                f(a);
                return Variant();
            }, {});
        else
            addMember(name, minArgs, maxArgs, Method(std::move(function)), {});
    }

    // A property without arguments; no setter makes it read-only (error 450
    // on assignment, as a read-only property gives).
    void addProperty(const QString &name, Getter getter, Setter setter = {});

    // A property with index arguments (`o.Item(1)`, `o.Item(1) = v`).
    void addIndexedProperty(const QString &name, int minArgs, int maxArgs, IndexedGetter getter,
                            IndexedSetter setter = {});

    // The member `obj(args)` and `x = obj` reach.
    void setDefaultMember(const QString &name);
    void setEnumerator(EnumeratorFactory factory) { m_enumerator = std::move(factory); }

    QString typeName() const override { return m_typeName; }
    bool hasMember(const QString &name) const override;
    Variant invoke(const QString &name, Access access, Args args, const Variant &value) override;
    std::unique_ptr<Enumerator> enumerate() override;

private:
    struct Member {
        QString name; // lower case
        int minArgs = 0;
        int maxArgs = 0;
        IndexedGetter get;
        IndexedSetter set;
    };

    void addMember(const QString &name, int minArgs, int maxArgs, IndexedGetter get,
                   IndexedSetter set);
    const Member *find(const QString &name) const;

    QString m_typeName;
    std::vector<Member> m_members;
    QString m_defaultMember;          // lower case
    EnumeratorFactory m_enumerator;
};

} // namespace vbs
