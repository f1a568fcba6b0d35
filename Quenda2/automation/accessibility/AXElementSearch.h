#pragma once

#include <SystemKit/accessibility/Element.h>

#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Bounded searches through an element tree. Each member walks the start element and its
// descendants down to `depth` levels (0: the start element alone), depth-first in pre-order, and
// either returns the first element that passes its test or appends every passing one to the
// caller's list in visiting order. A collecting member with `descendIntoMatches` clear does not
// look inside an element it collected.
//
// A stop requested on `stop` ends the walk before its next descent: a find then gives absent, a
// collect keeps what it appended. A read that fails fails the test for that element only (a
// failed read of children ends that branch). Nothing throws or logs.
//
// Texts compare exactly unless a member says "contains", "begins", "ends" (literal,
// case-sensitive) or "ignoring case" (following the user's locale).
namespace quenda::AXElementSearch {

using Element = sk::ax::Element;
using ElementTest = std::function<bool(const Element&)>;
using TextSet = std::set<std::string, std::less<>>;

// --- Element tests the searches below use ---
// A button titled exactly "Apply" or "OK".
bool isApplyOrOKButton(const Element& element);
// A text field, pop-up button or check box.
bool isEditableControl(const Element& element);
// A text field whose text value, with blanks and tabs trimmed from both ends, holds a "." and no
// "|" and reads in full as a number ("120.0000"; not "120", "1|1|000" or "12.0 bpm").
bool isTempoValueField(const Element& element);

// --- Generic forms ---
std::optional<Element> findFirstDescendant(int depth, const Element& start, const ElementTest& test,
                                           std::stop_token stop = {});
void collectDescendants(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                        const ElementTest& test, std::stop_token stop = {});

// --- Finding members ---
// Title "Audio IO".
std::optional<Element> findAudioIOElement(int depth, const Element& start, std::stop_token stop = {});
// A slider titled "RMS/Peak Control".
std::optional<Element> findRMSPeakControl(int depth, const Element& start, std::stop_token stop = {});
// A slider whose title begins with "dB Control".
std::optional<Element> findLevelControl(int depth, const Element& start, std::stop_token stop = {});
// Identifier "pivw".
std::optional<Element> findPlugInView(int depth, const Element& start, std::stop_token stop = {});
// Identifier "rpla".
std::optional<Element> findUseInPlaylistToggle(int depth, const Element& start, std::stop_token stop = {});
// Identifier "nmin".
std::optional<Element> findInputModeControl(int depth, const Element& start, std::stop_token stop = {});
std::optional<Element> findMenuItemTitled(int depth, const Element& start, std::string_view title,
                                          std::stop_token stop = {});
std::optional<Element> findElementWithIdentifier(int depth, const Element& start, std::string_view identifier,
                                                 std::stop_token stop = {});
// A button titled "Apply".
std::optional<Element> findApplyButton(int depth, const Element& start, std::stop_token stop = {});
// isApplyOrOKButton.
std::optional<Element> findApplyOrOKButton(int depth, const Element& start, std::stop_token stop = {});
// isTempoValueField.
std::optional<Element> findNumericTextField(int depth, const Element& start, std::stop_token stop = {});
std::optional<Element> findFirstTextField(int depth, const Element& start, std::stop_token stop = {});
// A static text whose value (its title when it has none) contains "Bouncing" or "Time Remaining",
// ignoring case.
std::optional<Element> findBounceStatusText(int depth, const Element& start, std::stop_token stop = {});
// A check box whose title contains one of the labels, ignoring case.
std::optional<Element> findDescendantMatching(int depth, const Element& start, const std::vector<std::string>& labels,
                                              std::stop_token stop = {});
std::optional<Element> findProgressIndicator(int depth, const Element& start, std::stop_token stop = {});
// Title "Color Palette View".
std::optional<Element> findColorPaletteView(int depth, const Element& start, std::stop_token stop = {});
// One of the roles, titled "None" once trimmed.
std::optional<Element> findNoneItem(int depth, const Element& start, const TextSet& roles, std::stop_token stop = {});
// Value, title, description or identifier containing "Scroll To Track", ignoring case.
std::optional<Element> findScrollToTrackElement(int depth, const Element& start, std::stop_token stop = {});
// A group titled "Counter Display Cluster" (role and title in one message).
std::optional<Element> findCounterDisplayCluster(int depth, const Element& start, std::stop_token stop = {});
// A text field titled "Main Counter" (role and title in one message).
std::optional<Element> findMainCounterField(int depth, const Element& start, std::stop_token stop = {});
std::optional<Element> findMenu(int depth, const Element& start, std::stop_token stop = {});
// A title containing "Active." or "Inactive.".
std::optional<Element> findTitledByPredicate(int depth, const Element& start, std::stop_token stop = {});

// --- Collecting members ---
// The title a routing folder's header group ends with.
inline constexpr std::string_view routingFolderTitleSuffix = " - Routing Folder Track ";
// The suffix a track header group's title ends with: routingFolderTitleSuffix, " - Audio Track ",
// " - Aux Track " or " - VCA Track "; none for another title.
std::optional<std::string_view> trackGroupTitleSuffix(std::string_view title);
// The title test of a track header group: it ends with one of those suffixes.
bool isTrackGroupTitle(std::string_view title);

// Groups whose title ends with routingFolderTitleSuffix (role and title in one message).
void collectRoutingFolderGroups(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                                std::stop_token stop = {});
// Groups with a track group title (role and title in one message).
void collectTrackGroups(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                        std::stop_token stop = {});
// Groups whose title contains the text (role and title in one message).
void collectGroupsTitleContaining(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                                  std::string_view text, std::stop_token stop = {});
// Titles containing " (".
void collectParenthesisedTitles(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                                std::stop_token stop = {});
void collectRows(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                 std::stop_token stop = {});
void collectElementsWithRoles(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                              const TextSet& roles, std::stop_token stop = {});
void collectButtons(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                    std::stop_token stop = {});
// Buttons whose title is one of the titles (role and title in one message).
void collectButtonsTitledIn(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                            const TextSet& titles, std::stop_token stop = {});
// Every element.
void collectAllDescendants(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                           std::stop_token stop = {});
void collectPopUpButtons(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                         std::stop_token stop = {});
void collectMenuItems(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                      std::stop_token stop = {});
void collectTextFields(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                       std::stop_token stop = {});
void collectCheckBoxes(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                       std::stop_token stop = {});
void collectStaticTexts(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                        std::stop_token stop = {});
void collectSliders(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                    std::stop_token stop = {});
// isEditableControl.
void collectEditableControls(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                             std::stop_token stop = {});
// Elements with a non-empty title (their value when they have no title) and a readable position
// and size.
void collectLabelledElements(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                             std::stop_token stop = {});

} // namespace quenda::AXElementSearch
