/*
 * Starts a private accessibility bus, copies an application's accessible objects from it into
 * plain AccessibleNode trees, and turns saved monitor output into events. The constructor launches
 * the bus, asks for its address over the session bus and opens a connection under a fixed name;
 * the later calls find that connection again by the name. Application goes from the registry's
 * root to the named application and reads it with blocking calls, so the result is a snapshot that
 * FindNode, FocusedNode and DumpTree search without the bus. A failed call while reading gives an
 * empty value, not an error.
 */
#include "atspi_client.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace vorn::test::qt {
namespace {

const char* const kLauncher = "/usr/libexec/at-spi-bus-launcher";
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

// The states' bits in GetState's two words, as AT-SPI numbers them.
constexpr int kStateFocused = 12;
constexpr int kStateSensitive = 24;
constexpr int kStateShowing = 25;

struct ObjectRef {
    QString service;
    QString path;
};

QDBusMessage Call(const QDBusConnection& bus, const ObjectRef& object, const QString& interface, const QString& method,
    const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 5000);
}

// An error or an empty reply gives an invalid QVariant, which converts to an empty string or list,
// so callers chain their conversions without checking.
QVariant First(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().first() : QVariant();
}

std::vector<ObjectRef> Children(const QDBusConnection& bus, const ObjectRef& object)
{
    std::vector<ObjectRef> children;
    QVariant reply = First(Call(bus, object, kAccessible, "GetChildren"));
    // QtDBus leaves an array of structures packed in a QDBusArgument, to be taken apart by hand.
    // The invalid value of a failed call does not convert, so the object counts as childless.
    if (!reply.canConvert<QDBusArgument>())
        return children;
    // Must be const: on a const QDBusArgument beginStructure reads, on a mutable one it starts
    // writing.
    const QDBusArgument list = reply.value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        // Each child keeps its own service, since an application listed by the registry answers on
        // its own connection.
        children.push_back({ service, path.path() });
    }
    list.endArray();
    return children;
}

std::string Name(const QDBusConnection& bus, const ObjectRef& object)
{
    // Name is a property, so the reply holds its value wrapped in one more variant, which is
    // opened below.
    QVariant reply = First(Call(bus, object, "org.freedesktop.DBus.Properties", "Get", { kAccessible, QStringLiteral("Name") }));
    return reply.value<QDBusVariant>().variant().toString().toStdString();
}

void ReadStates(const QDBusConnection& bus, const ObjectRef& object, AccessibleNode& node)
{
    QVariant reply = First(Call(bus, object, kAccessible, "GetState"));
    QList<uint> words = reply.canConvert<QDBusArgument>() ? qdbus_cast<QList<uint>>(reply.value<QDBusArgument>()) : QList<uint>();
    // Bit 25 is word 0, shifted by 25; bit 32 would be word 1, shifted by 0. A missing word reads
    // as unset, so a failed call leaves all three states false.
    auto has = [&](int bit) { return words.size() > bit / 32 && (words[bit / 32] >> (bit % 32) & 1u); };
    node.bFocused = has(kStateFocused);
    node.bSensitive = has(kStateSensitive);
    node.bShowing = has(kStateShowing);
}

void ReadText(const QDBusConnection& bus, const ObjectRef& object, AccessibleNode& node)
{
    QStringList interfaces = First(Call(bus, object, kAccessible, "GetInterfaces")).toStringList();
    node.bHasText = interfaces.contains(QStringLiteral("org.a11y.atspi.Text"));
    // The range 0 to -1 asks for the text from its start to its end.
    if (node.bHasText)
        node.text = First(Call(bus, object, "org.a11y.atspi.Text", "GetText", { 0, -1 })).toString().toStdString();
}

// Makes several calls for each object, so a tree read while the application changes can mix old
// and new states.
AccessibleNode ReadNode(const QDBusConnection& bus, const ObjectRef& object, int depth)
{
    AccessibleNode node;
    node.role = First(Call(bus, object, kAccessible, "GetRoleName")).toString().toStdString();
    node.name = Name(bus, object);
    ReadStates(bus, object, node);
    ReadText(bus, object, node);
    // The application is depth 0, so nodes at depth 8 are still read but their children are not;
    // this bounds the recursion.
    if (depth < 8)
        for (const ObjectRef& child : Children(bus, object))
            node.children.push_back(ReadNode(bus, child, depth + 1));
    return node;
}

}

bool AtspiBus::Installed()
{
    return access(kLauncher, X_OK) == 0;
}

AtspiBus::AtspiBus(const std::string& sessionAddress, const std::string& runtimeDir)
{
    vorn::test::ChildProcess::Options options;
    options.env = { { "DBUS_SESSION_BUS_ADDRESS", sessionAddress }, { "XDG_RUNTIME_DIR", runtimeDir } };
    // Returning here leaves the address empty, so Ok() is false, and the connection name empty, so
    // the destructor has nothing to disconnect.
    if (!m_launcher.Start({ kLauncher, "--launch-immediately" }, options))
        return;
    // The launcher answers on the session bus this process was given too.
    QDBusConnection session = QDBusConnection::connectToBus(QString::fromStdString(sessionAddress), "vorn-test-session");
    // The launcher may not own its bus name yet; a failed call gives an empty address and another
    // try, with 50 ms between tries and at most 100 of them.
    for (int attempt = 0; attempt < 100 && m_address.empty(); ++attempt) {
        QDBusMessage call = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
        m_address = First(session.call(call, QDBus::Block, 2000)).toString().toStdString();
        if (m_address.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // connectToBus returns an existing connection of the same name, so the name is freed for a
    // later object with another session address.
    QDBusConnection::disconnectFromBus("vorn-test-session");
    // Set before connecting, so that the destructor frees the name even if the connection fails.
    m_connectionName = "vorn-test-atspi";
    if (!m_address.empty() && !QDBusConnection::connectToBus(QString::fromStdString(m_address), QString::fromStdString(m_connectionName)).isConnected())
        m_address.clear();
}

AtspiBus::~AtspiBus()
{
    if (!m_connectionName.empty())
        QDBusConnection::disconnectFromBus(QString::fromStdString(m_connectionName));
    m_launcher.Stop();
}

AccessibleNode AtspiBus::Application(const std::string& appName) const
{
    // Only looks the connection up. If there is none by that name, the calls fail and the result
    // is the empty node.
    QDBusConnection bus(QString::fromStdString(m_connectionName));
    for (const ObjectRef& app : Children(bus, { kRegistry, kRootPath }))
        if (Name(bus, app) == appName)
            return ReadNode(bus, app, 0);
    return {};
}

// The result points into root's tree, so it is valid only while that tree lives unchanged.
const AccessibleNode* FindNode(const AccessibleNode& root, const std::string& role, const std::string& name)
{
    if (root.role == role && root.name == name)
        return &root;
    for (const AccessibleNode& child : root.children)
        if (const AccessibleNode* found = FindNode(child, role, name))
            return found;
    return nullptr;
}

namespace {

const AccessibleNode* FocusedControl(const AccessibleNode& root)
{
    // A focused list item is passed over but the search goes on, since its mark alone does not
    // prove where the keyboard focus is.
    if (root.bFocused && root.bShowing && root.role != "list item")
        return &root;
    for (const AccessibleNode& child : root.children)
        if (const AccessibleNode* found = FocusedControl(child))
            return found;
    return nullptr;
}

const AccessibleNode* ListOfFocusedItem(const AccessibleNode& root)
{
    for (const AccessibleNode& child : root.children) {
        // The item's parent is returned, not the item, and it is the parent that must be showing.
        if (child.role == "list item" && child.bFocused && root.bShowing)
            return &root;
        if (const AccessibleNode* found = ListOfFocusedItem(child))
            return found;
    }
    return nullptr;
}

}

// Qt marks a list's current item focused, even after the focus has left the list.
const AccessibleNode* FocusedNode(const AccessibleNode& root)
{
    // The order decides: when focus moves from a list to a button, both the item and the button
    // are marked, and the button must win.
    const AccessibleNode* control = FocusedControl(root);
    return control ? control : ListOfFocusedItem(root);
}

std::string DumpTree(const AccessibleNode& root, int depth)
{
    std::string line = std::string(size_t(depth) * 2, ' ') + root.role + " \"" + root.name + "\"";
    if (root.bHasText)
        line += " text=\"" + root.text + "\"";
    // Disabled and hidden are written for a missing state, focused for a present one, so an
    // ordinary node's line has none of them.
    line += std::string(root.bSensitive ? "" : " disabled") + (root.bFocused ? " focused" : "") + (root.bShowing ? "" : " hidden");
    line += "\n";
    for (const AccessibleNode& child : root.children)
        line += DumpTree(child, depth + 1);
    return line;
}

bool AtspiBus::ListenForTextChanges() const
{
    QDBusConnection bus(QString::fromStdString(m_connectionName));
    QDBusMessage reply = Call(bus, { kRegistry, QStringLiteral("/org/a11y/atspi/registry") }, QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("RegisterEvent"), { QStringLiteral("object:text-changed"), QStringList(), QString() });
    // True means the registry accepted the registration, not that an event has come.
    return reply.type() == QDBusMessage::ReplyMessage;
}

const char* const kTextChangedRule = "type='signal',interface='org.a11y.atspi.Event.Object',member='TextChanged'";

// Each signal is a header line, then its arguments one a line: the kind of change first
// (string "insert"), the text changed as the variant.
std::vector<AccessibleEvent> ReadTextChanges(const std::string& monitorFile)
{
    std::vector<AccessibleEvent> events;
    std::ifstream in(monitorFile);
    auto quoted = [](const std::string& line) {
        // Takes the outermost quotes, so quotes inside the text survive: string "a "b" c" gives a
        // "b" c.
        size_t open = line.find('"'), close = line.rfind('"');
        return open == std::string::npos || close <= open ? std::string() : line.substr(open + 1, close - open - 1);
    };
    bool inSignal = false;
    for (std::string line; std::getline(in, line);) {
        // Any signal's header resets the state, so another signal's arguments are not added to the
        // last text change.
        if (line.rfind("signal ", 0) == 0) {
            inSignal = line.find("member=TextChanged") != std::string::npos;
            if (inSignal)
                events.push_back({});
        } else if (inSignal && events.back().kind.empty() && line.find("string \"") != std::string::npos) {
            events.back().kind = "object:text-changed:" + quoted(line);
        } else if (inSignal && line.find("variant") != std::string::npos) {
            events.back().text = quoted(line);
            // The first variant ends the event; later ones in the same signal cannot overwrite its
            // text.
            inSignal = false;
        }
    }
    return events;
}

}
