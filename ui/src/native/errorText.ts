/** The text of a failure: an error's message, or the rejected value itself (a bare string). */
export function errorText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
