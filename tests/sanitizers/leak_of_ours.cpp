// Text this program takes from the page engine and never frees: the kind of leak of ours that the
// sanitizer flavour must report, whatever it passes over in the engine itself.

#include <jsc/jsc.h>

#include <cstdio>

int main() {
  JSCContext* context = jsc_context_new();
  JSCValue* value = jsc_context_evaluate(context, "'kept ' + 'by mistake'", -1);
  char* text = jsc_value_to_string(value);
  std::printf("%s\n", text);
  g_object_unref(value);
  g_object_unref(context);
  return 0;
}
