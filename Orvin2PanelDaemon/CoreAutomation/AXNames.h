// AXNames: the accessibility attribute, role, subrole and action names the automation reads and
// presses, as the platform spells them ("AXWindows", "AXPress", ...). One place for all of them, so
// every driver of this module uses the same spelling.
#pragma once

#include <string_view>

namespace orvin2::axname {

// These are views of string literals, so they stay valid for the whole run and cost nothing to
// copy.
inline constexpr std::string_view kButton = "AXButton";
inline constexpr std::string_view kCancelButton = "AXCancelButton";
inline constexpr std::string_view kCheckBox = "AXCheckBox";
inline constexpr std::string_view kChildren = "AXChildren";
inline constexpr std::string_view kCloseButton = "AXCloseButton";
// An action, like kIncrement, kPress and kRaise: it goes to AXUIElement::perform and is never read
// as an attribute.
inline constexpr std::string_view kDecrement = "AXDecrement";
// An attribute whose value is the button element itself, as with kCancelButton; that button's role
// is still AXButton.
inline constexpr std::string_view kDefaultButton = "AXDefaultButton";
inline constexpr std::string_view kDescription = "AXDescription";
// A subrole, as kStandardWindow and kSystemDialog are: compare it with subrole(), because the role
// of such a window is AXWindow.
inline constexpr std::string_view kDialog = "AXDialog";
inline constexpr std::string_view kFocused = "AXFocused";
// Read on the application element and answers with an element, whereas kFocused is a Boolean on
// the element itself.
inline constexpr std::string_view kFocusedUIElement = "AXFocusedUIElement";
inline constexpr std::string_view kFocusedWindow = "AXFocusedWindow";
inline constexpr std::string_view kGroup = "AXGroup";
inline constexpr std::string_view kIdentifier = "AXIdentifier";
inline constexpr std::string_view kIncrement = "AXIncrement";
inline constexpr std::string_view kLayoutItem = "AXLayoutItem";
inline constexpr std::string_view kMain = "AXMain";
inline constexpr std::string_view kMaxValue = "AXMaxValue";
inline constexpr std::string_view kMenuBar = "AXMenuBar";
inline constexpr std::string_view kMenuButton = "AXMenuButton";
inline constexpr std::string_view kMenuItem = "AXMenuItem";
// The mark shown beside a menu item, such as a check mark, which is how a ticked item can be told
// from an unticked one.
inline constexpr std::string_view kMenuItemMarkChar = "AXMenuItemMarkChar";
// The role of the menu that sits between an item and its entries; AXQuery::menuItem has to step
// through it at every level below the menu bar.
inline constexpr std::string_view kMenuRole = "AXMenu";
inline constexpr std::string_view kMinValue = "AXMinValue";
inline constexpr std::string_view kMinimized = "AXMinimized";
inline constexpr std::string_view kNumberOfCharacters = "AXNumberOfCharacters";
inline constexpr std::string_view kParent = "AXParent";
inline constexpr std::string_view kPopUpButton = "AXPopUpButton";
inline constexpr std::string_view kPosition = "AXPosition";
inline constexpr std::string_view kPress = "AXPress";
inline constexpr std::string_view kProgressIndicator = "AXProgressIndicator";
inline constexpr std::string_view kRaise = "AXRaise";
inline constexpr std::string_view kRole = "AXRole";
inline constexpr std::string_view kRow = "AXRow";
// The attribute that lists a table's rows; kRow is the role of one such row.
inline constexpr std::string_view kRows = "AXRows";
inline constexpr std::string_view kSelected = "AXSelected";
inline constexpr std::string_view kSelectedText = "AXSelectedText";
inline constexpr std::string_view kSheet = "AXSheet";
inline constexpr std::string_view kSize = "AXSize";
inline constexpr std::string_view kSlider = "AXSlider";
inline constexpr std::string_view kStandardWindow = "AXStandardWindow";
inline constexpr std::string_view kStaticText = "AXStaticText";
inline constexpr std::string_view kSubrole = "AXSubrole";
inline constexpr std::string_view kSystemDialog = "AXSystemDialog";
inline constexpr std::string_view kTabGroup = "AXTabGroup";
inline constexpr std::string_view kTextField = "AXTextField";
inline constexpr std::string_view kTitle = "AXTitle";
// The value's type depends on the element (text for a text field, number for a slider), so choose
// stringValue() or doubleValue() to suit.
inline constexpr std::string_view kValue = "AXValue";
inline constexpr std::string_view kValueDescription = "AXValueDescription";
inline constexpr std::string_view kWindow = "AXWindow";
// The application's list of windows; kWindow, one letter shorter, is the role of a single window.
inline constexpr std::string_view kWindows = "AXWindows";

}  // namespace orvin2::axname
