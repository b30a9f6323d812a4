import ArrowLeft from 'lucide-react/icons/arrow-left';
import type { ReactNode } from 'react';

interface HistoryHeaderProps {
  backLabel: string;
  onBack: () => void;
  children: ReactNode;
}

/** The history's heading with its way back, in the settings panel's look. */
export function HistoryHeader({ backLabel, onBack, children }: HistoryHeaderProps) {
  return (
    <header className="settings-header">
      <button type="button" className="control-button back-button" aria-label={backLabel} title="返回" onClick={onBack}>
        <ArrowLeft aria-hidden="true" />
      </button>
      <h1>{children}</h1>
    </header>
  );
}
