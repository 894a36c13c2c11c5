# Wraps INPUT as a C++ raw string literal in OUTPUT.
file(READ ${INPUT} text)
file(WRITE ${OUTPUT} "R\"KELVO_JS(${text})KELVO_JS\"\n")
