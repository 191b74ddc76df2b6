// Each of these binds one screen class, or one group of functions, in the module.
#pragma once

namespace zek::movies {

void defineZIDurirMainBackdrop();
void defineZIDurirMain();
void defineZIDurirAutoStart();
void defineZIDurirConfirmMovie();
void defineZIDurirMoiveInfo();
void defineZIDurirPerson();
void defineZIDurirFavorites();

// The module functions, in these groups and in this order.
void defineTextFunctions();
void defineEntries();
void defineHostHooks();
void defineDownloadFunctions();

}  // namespace zek::movies
