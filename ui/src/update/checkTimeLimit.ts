export const CHECK_TIMED_OUT = '更新检查超时';

/** A server that does not answer within this time is given up on. */
export const CHECK_TIME_LIMIT_MS = 10_000;

/**
 * A signal that aborts with the caller's, or once the time limit has passed; `release` ends the
 * timer and the following of the caller's signal.
 */
export function withTimeLimit(caller: AbortSignal | undefined) {
  const limit = new AbortController();
  const timer = setTimeout(() => limit.abort(new Error(CHECK_TIMED_OUT)), CHECK_TIME_LIMIT_MS);
  const follow = () => limit.abort(caller?.reason);
  if (caller?.aborted) follow();
  caller?.addEventListener('abort', follow, { once: true });
  const release = () => {
    clearTimeout(timer);
    caller?.removeEventListener('abort', follow);
  };
  return { signal: limit.signal, release };
}
