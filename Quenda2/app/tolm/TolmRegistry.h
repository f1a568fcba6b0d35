#pragma once

// The named views the fixture harness can render. A fixture is a Qt Quick item built fresh for
// every image: its factory takes the harness's QML engine (QML fixtures create their items there;
// plain C++ builders may ignore it) and hands the item to the renderer, which owns it from then on.

#include <app/tolm/TolmHostError.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace quenda::app::tolm {

// The type-erased view: any Qt Quick item.
using TolmView = std::unique_ptr<QQuickItem>;
using TolmFactory = std::function<TolmView(QQmlEngine&)>;

// Confined to the main thread. Patch libraries loaded at run time register through the same
// object: `registerFixture` and `registerQml` are inline and reach the registry only through its
// virtual `addFactory`, so a patch needs no symbol of the executable that loads it.
class TolmRegistry {
public:
    static TolmRegistry& shared();

    TolmRegistry() = default;
    TolmRegistry(const TolmRegistry&) = delete;
    TolmRegistry& operator=(const TolmRegistry&) = delete;
    virtual ~TolmRegistry();

    // Registers `builder` under `name`; the last registration under a name wins and releases the
    // builder it replaces. Nothing is built here: the builder runs once per rendered image. A
    // builder takes nothing or the QML engine, and returns a pointer (raw, owned by the caller
    // from then on, or unique) to a QQuickItem or a subclass.
    template <class Builder> void registerFixture(const QString& name, Builder builder)
    {
        addFactory(name.toStdString(), [name, builder = std::move(builder)](QQmlEngine& engine) -> TolmView {
            TolmView view;
            if constexpr (std::is_invocable_v<Builder&, QQmlEngine&>) {
                view = adopt(builder(engine));
            } else {
                view = adopt(builder());
            }
            if (!view) {
                throw TolmHostError("the fixture " + name.toStdString() + " built no view");
            }
            return view;
        });
    }

    // A fixture whose view is the root item of a QML file, created with `initialProperties`.
    void registerQml(const QString& name, const QUrl& url, const QVariantMap& initialProperties = {})
    {
        registerFixture(name, [name, url, initialProperties](QQmlEngine& engine) {
            return buildQml(engine, name, url, initialProperties);
        });
    }

    // The registered names in ascending order (of their UTF-8 bytes, so of code points).
    std::vector<std::string> names() const;
    // The factory under `name`, or null.
    const TolmFactory* factory(const std::string& name) const;
    void removeAll();

protected:
    virtual void addFactory(std::string name, TolmFactory factory);

private:
    template <class Pointer> static TolmView adopt(Pointer pointer)
    {
        if constexpr (std::is_pointer_v<Pointer>) {
            static_assert(std::derived_from<std::remove_pointer_t<Pointer>, QQuickItem>,
                          "a fixture builder returns a QQuickItem");
            return TolmView(pointer);
        } else {
            return TolmView(pointer.release());
        }
    }

    static TolmView buildQml(QQmlEngine& engine, const QString& name, const QUrl& url, const QVariantMap& properties)
    {
        QQmlComponent component(&engine, url, QQmlComponent::PreferSynchronous);
        std::unique_ptr<QObject> root(component.isReady() ? component.createWithInitialProperties(properties)
                                                          : nullptr);
        if (!root) {
            throw TolmHostError("cannot build the fixture " + name.toStdString() + ": "
                                + component.errorString().trimmed().toStdString());
        }
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (item == nullptr) {
            throw TolmHostError("the fixture " + name.toStdString() + " is not a Qt Quick item");
        }
        root.release();
        return TolmView(item);
    }

    std::map<std::string, TolmFactory> fixtures;
};

// A patch library exports `extern "C" void tolm_patch_entry(quenda::app::tolm::TolmRegistry*)`;
// "load" empties the registry and calls it with the shared one.
using TolmPatchEntry = void (*)(TolmRegistry*);

} // namespace quenda::app::tolm
