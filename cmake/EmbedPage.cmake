# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the web page's files into a C++ source as string constants, so
# that the program carries its page: cmake -DPAGE_DIR=... -DOUTPUT=... -P.
set(content "// Made by cmake/EmbedPage.cmake from src/web/page/; edit those files.\n")
string(APPEND content "#include \"web/PageAssets.h\"\n\nnamespace torvane {\n\n")
foreach(pair "PageHtml=index.html" "PageStyle=page.css" "PageScript=page.js")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 symbol)
  list(GET pair 1 file)
  file(READ ${PAGE_DIR}/${file} text)
  if(text MATCHES "\\)page\"")
    message(FATAL_ERROR "${file} holds )page\" and cannot be embedded")
  endif()
  string(APPEND content "const std::string_view ${symbol} = R\"page(${text})page\";\n\n")
endforeach()
string(APPEND content "} // namespace torvane\n")
file(WRITE ${OUTPUT}.new "${content}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
