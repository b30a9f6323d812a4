import { invokeCommand } from './invokeCommand';

/** Prefix of the failure recorded when a command answers with something we cannot read. */
export const MALFORMED_RESULT_PREFIX = '命令返回格式不正确: ';

/** Runs a command and reads its answer; an answer of another shape fails like the command. */
export async function invokeChecked<T>(
  command: string,
  read: (value: unknown) => T | null,
  args: Record<string, unknown> = {},
): Promise<T> {
  const value = read(await invokeCommand(command, args));
  if (value === null) throw new Error(`${MALFORMED_RESULT_PREFIX}${command}`);
  return value;
}
