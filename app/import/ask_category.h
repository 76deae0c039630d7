#pragma once
// AskCategory: the dialog in which the user decides the category of one
// location while an import asks for each one. It shows the location and
// its description (URL:Location and URL:Description, as the import found
// them; they cannot be edited), the categories but the pseudo-categories,
// and the import's best guess. Called directly on the import's thread
// with request 4; the import waits until it closes.
//
// Answers: 1 with the category in CAT:Category and its description for
// "&Select" (a blank category when the list is empty), or for "&Use Best
// Guess" with a guess that is not blank (the guess, which the import then
// files the location under); 2 for "&Use Best Guess" with a blank guess
// and for the close box. "&Insert" adds a category through
// UpdateCategoriesNoMDI and keeps the dialog open with it selected.

#include <string_view>

#include "platform/windows/decl.h"

namespace sitlog {

// "QuickWindow", "Category Assignment": a window of its own.
const windows::WindowDecl& AskCategoryWindow();

void AskCategory(std::string_view best_guess);

}  // namespace sitlog
