// The desktop's accessibility bus as a screen reader meets it: at-spi-bus-launcher on a
// private session bus, and a client that reads the tree of accessible objects the
// registry lists, over the bus's own D-Bus interfaces (org.a11y.atspi.*).
#pragma once

#include <string>
#include <vector>

#include "tests/support/process/child_process.h"

namespace vorn::test::qt {

struct AccessibleNode {
    std::string role;  // the role's name, as a screen reader says it ("push button")
    std::string name;
    std::string text;  // the whole text, for objects with the Text interface
    bool bHasText { false };
    bool bFocused { false };
    bool bSensitive { false };  // enabled: not greyed out
    bool bShowing { false };
    std::vector<AccessibleNode> children;
};

// An event an application sent, as a screen reader hears it: "object:text-changed:insert"
// with the text inserted.
struct AccessibleEvent {
    std::string kind;
    std::string text;
};

class AtspiBus {
public:
    static bool Installed();

    // Launches the accessibility bus for the session bus at sessionAddress, its socket in
    // runtimeDir (a private XDG_RUNTIME_DIR).
    AtspiBus(const std::string& sessionAddress, const std::string& runtimeDir);
    ~AtspiBus();
    AtspiBus(const AtspiBus&) = delete;
    AtspiBus& operator=(const AtspiBus&) = delete;

    bool Ok() const { return !m_address.empty(); }

    // The tree of the first application the registry lists whose name is appName; a node
    // with an empty role when there is none.
    AccessibleNode Application(const std::string& appName) const;

    const std::string& Address() const { return m_address; }

    // Registers as a listener for text changes, as a screen reader does: applications send
    // their events only while someone listens (a monitor of the bus hears them).
    bool ListenForTextChanges() const;

private:
    vorn::test::ChildProcess m_launcher;
    std::string m_address;
    std::string m_connectionName;
};

// dbus-monitor's match rule for the text changes, and those it wrote to a file, in order.
extern const char* const kTextChangedRule;
std::vector<AccessibleEvent> ReadTextChanges(const std::string& monitorFile);

// Depth first: the first node with this role and name; null when none.
const AccessibleNode* FindNode(const AccessibleNode& root, const std::string& role, const std::string& name);
// The showing node that has the keyboard focus; null when none.
const AccessibleNode* FocusedNode(const AccessibleNode& root);
// One line a node, indented by depth: role "name" [text] and its states.
std::string DumpTree(const AccessibleNode& root, int depth = 0);

}
