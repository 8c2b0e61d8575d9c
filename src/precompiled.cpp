// The translation unit that makes the libraries' precompiled header.
