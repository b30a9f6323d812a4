import { useEffect, useState } from 'react';
import { debugLog } from '../native/debugLog';
import { checkFailureText, checkForUpdate, type UpdateRecord } from './checkForUpdate';

export interface UpdateCheckResult {
  update: UpdateRecord | null;
  isChecking: boolean;
  error: string | null;
}

const CHECKING: UpdateCheckResult = { update: null, isChecking: true, error: null };

/**
 * Checks once for the running version; a check still under way when the view goes away is
 * cancelled and its outcome dropped.
 */
export function useUpdateChecker(currentVersion: string): UpdateCheckResult {
  const [result, setResult] = useState(CHECKING);
  useEffect(() => {
    const cancel = new AbortController();
    setResult((previous) => ({ ...previous, isChecking: true, error: null }));
    checkForUpdate(currentVersion, { signal: cancel.signal }).then(
      (update) => {
        if (!cancel.signal.aborted) setResult({ update, isChecking: false, error: null });
      },
      (failure: unknown) => {
        if (cancel.signal.aborted) return;
        const error = checkFailureText(failure);
        // Nothing of it is shown to the user; the diagnostic line says why no update came.
        debugLog('update check failed', { error });
        setResult({ update: null, isChecking: false, error });
      },
    );
    return () => cancel.abort();
  }, [currentVersion]);
  return result;
}
