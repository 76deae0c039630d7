#pragma once
// Referential integrity: the only way the update forms change or delete a
// location, a category or a category-HTML snippet. Each procedure runs its
// writes inside one transaction frame (LOGOUT with a 2-second lock timeout,
// then COMMIT or ROLLBACK), and the category procedures carry a delete or
// a rename to the category's snippets and locations in that same frame, so
// that either all of it is stored or none of it.
//
// Relations are by value: a snippet or a location belongs to the category
// whose name equals its own category field without regard to case (the
// fold of the files' no-case keys), since the forms accept a category that
// differs from the stored one only in capitals.
//
// Every procedure answers 0 on success, or 1 after it has rolled back and
// reported the failure through the standard warning. No box is ever shown
// while the frame is open: the box gives the run baton up, and other
// threads' work on these files would then wait on the user.
//
// What the callers guarantee: the record to write or delete is in its
// file's record buffer and is the file's current record, read again under
// WATCH by the list's GetSelected, so that a PUT answers 89 when another
// station changed the record meanwhile. The memo buffer goes with it.
//
// REQUIRES: called on a procedure thread holding the run baton, with the
// procedure's own file open (the category procedures open CatHTML and
// SITLOG themselves, use-counted, and release them before they answer).

#include <span>

namespace sitlog {

// The frame's lock timeout, in seconds.
inline constexpr int kTransactionTimeout = 2;

// The location, snippet and category procedures.
int RIDeleteLocation();
int RIUpdateLocation();
int RIDeleteCatHTML();
int RIUpdateCatHTML();
// Deletes the category's snippets, then its locations, then the category.
int RIDeleteCategory();
// Writes the category; when its name differs from SavedCategory (byte for
// byte, so a change of capitals alone counts), renames it in its snippets,
// then in its locations, each written with the new name exactly as typed.
int RIUpdateCategory();

// SavedCategory := CAT:Category: the name a later rename looks for. The
// category forms call it right after opening their files.
void SaveCategoryKey();

// Keeps the current error for the next standard warning, then rolls the
// calling thread's frame back (nothing is sent when it has none).
void SaveErrorState();

// The cascades of the category procedures: 0 done, 1 failed (rolled back
// and reported). REQUIRES: inside the calling thread's frame over
// Categories, CatHTML and SITLOG; CAT:Category (and for the renames
// SavedCategory) hold the names.
int DeleteCategoryHTML();
int DeleteCategoryLocations();
int UpdateCategoryHTML();
int UpdateCategoryLocations();

// Closes CatHTML and SITLOG by their use counters, matching the opens of
// the category procedures.
void ReleaseCategoryFiles();

// Sets a key field to its lowest value (every byte 0), so that SET(key,
// key) starts before any entry with the same leading fields.
void SetLowestValue(std::span<char> field);

}  // namespace sitlog
