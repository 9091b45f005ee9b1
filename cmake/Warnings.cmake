# Compiler flags shared by every target of ours.
add_library(lw_options INTERFACE)
target_compile_options(lw_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
  -Wno-missing-field-initializers)
if(LW_WERROR)
  target_compile_options(lw_options INTERFACE -Werror)
endif()
target_compile_definitions(lw_options INTERFACE QT_NO_KEYWORDS QT_DISABLE_DEPRECATED_BEFORE=0x060400)

if(LW_SANITIZE)
  string(REPLACE ";" "," _lw_san "${LW_SANITIZE}")
  target_compile_options(lw_options INTERFACE -fsanitize=${_lw_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(lw_options INTERFACE -fsanitize=${_lw_san})
endif()
