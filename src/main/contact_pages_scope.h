#pragma once

// The employee and client pages and the contact form of the main window,
// over the contact book, the call engine and the mini-CRM: the pages' ports,
// the form's controllers and the two openers the pages hand the form (the
// engine's and the contact book's). Made and closed with the core scope.

#include <memory>

namespace tvy {

class ContactBookScope;
class ContactFormOpener;
class ContactPageClientActionFactory;
class ContactPages;
class RepositoryScope;
class VoIPBloc;

class ContactPagesScope {
public:
    ContactPagesScope(RepositoryScope& repositories, ContactBookScope& contactBook, VoIPBloc& voip);
    ~ContactPagesScope();

    ContactPages& pages() { return *pages_; }
    // Cuts the ports: nothing reaches the engine or the book afterwards.
    void close();

private:
    struct Ports;
    std::unique_ptr<Ports> ports_;
    std::unique_ptr<ContactFormOpener> engineOpener_;
    std::unique_ptr<ContactFormOpener> contactBookOpener_;
    std::unique_ptr<ContactPageClientActionFactory> forms_;
    std::unique_ptr<ContactPages> pages_;
};

} // namespace tvy
