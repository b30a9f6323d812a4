/** Prefix of the failure recorded when a command answers with something we cannot read. */
export const MALFORMED_RESULT_PREFIX = '命令返回格式不正确: ';

/** Runs a command and reads its result; a result of another shape fails like the command. */
export async function checked<T>(
  command: string,
  call: () => Promise<unknown>,
  read: (value: unknown) => T | null,
): Promise<T> {
  const value = read(await call());
  if (value === null) throw new Error(`${MALFORMED_RESULT_PREFIX}${command}`);
  return value;
}
