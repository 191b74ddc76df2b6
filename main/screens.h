// Each of these makes one screen class, reading its skin, and binds it in the module.
#pragma once

namespace zek::files {

void defineZEKmain();
void defineZEKPreviewTextFile();
void defineZEKPreviewImageFile();
void defineZEKMediaInfo();

}  // namespace zek::files
