/** Whether none of the fields has been written since a question was asked. */
export type UnwrittenSince<Field> = (...fields: Field[]) => boolean;

/**
 * The freshness rule of the page stores: an answer must not overwrite a field that an event or an
 * action wrote after the question was asked, as the answer is older than that write. Each field
 * counts its writes; a question notes the counts and later tells which fields still have them.
 */
export class FieldFreshness<Field> {
  private readonly writes = new Map<Field, number>();

  /** Notes a write of each field, whether or not it changed the field's value. */
  wrote(fields: Iterable<Field>): void {
    for (const field of fields) this.writes.set(field, this.count(field) + 1);
  }

  /** Asks now: the returned check says, when the answer comes, which fields it may still write. */
  ask(): UnwrittenSince<Field> {
    const asked = new Map(this.writes);
    return (...fields) => fields.every((field) => this.count(field) === (asked.get(field) ?? 0));
  }

  private count(field: Field): number {
    return this.writes.get(field) ?? 0;
  }
}
