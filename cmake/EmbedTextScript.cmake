# Writes OUT, a C++ source that holds the text of IN as the array SYMBOL in
# namespace vyk6::embedded. Run with cmake -P.
file(READ "${IN}" content)
file(WRITE "${OUT}" "// Generated from ${IN}; do not edit.\nnamespace vyk6::embedded {\nextern const char ${SYMBOL}[];\nconst char ${SYMBOL}[] = R\"vyk6embed(${content})vyk6embed\";\n}  // namespace vyk6::embedded\n")
