#pragma once
// The accessibility of the QScintilla views (editors and logs). While no screen reader or other
// assistive technology listens, a registered view gets a plain widget interface and reports no
// edits to the accessibility layer: the library's interface and its reports count the
// characters from the start of the text, milliseconds per key, append or caret move in a large
// text. When one starts, every registered view gets the library's interface and reports back.
class QsciScintillaBase;

namespace ViewAccessibility {

// Whether assistive technology listens (QAccessible::isActive). Tests stand in for a screen
// reader here.
extern bool (*assistiveTechnologyActive)();

// Registers the view for as long as it lives; call once, after the view is set up.
void quietWhileUnused(QsciScintillaBase *view);

} // namespace ViewAccessibility
