#include "models/calls/call_news.h"

#include "moc_call_news.cpp"
