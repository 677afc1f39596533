// Empty: the engine library linked whole beside it is what the link checks.
