// The one place that knows both the card table and the screens over it: it hands the table its screen
// openers and the screens their ways back to the table.
#pragma once

namespace eng {
class Node;
}
class HelloWorld;

class Navigation {
  public:
    Navigation() = delete;

    // Gives a new table the openers of the number entry and the win screen, and the test for the
    // records and the promotion over it.
    static void wire(HelloWorld* table);
    // Global's records opener: the records browser over the running scene, whose replay deals on the
    // table of that scene.
    static void openRecords();
    // The card table among a scene's children, or null.
    static HelloWorld* tableIn(const eng::Node* scene);
};
