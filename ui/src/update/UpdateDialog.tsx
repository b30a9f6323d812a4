import Download from 'lucide-react/icons/download';
import X from 'lucide-react/icons/x';
import type { UpdateRecord } from './checkForUpdate';
import { openDownloadLink } from './openDownloadLink';
import { useFocusTrap } from './useFocusTrap';
import '../theme/round-button.css';
import './update-dialog.css';

export const DEFAULT_NOTES = '这个版本包含稳定性和体验改进。';

interface UpdateDialogProps {
  update: UpdateRecord;
  onClose: () => void;
}

/** Stays open after the download starts; only its own buttons close it. */
export function UpdateDialog({ update, onClose }: UpdateDialogProps) {
  const { downloadUrl } = update;
  const trap = useFocusTrap<HTMLDivElement>();
  return (
    <div className="update-backdrop">
      <div
        className="update-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="update-dialog-title"
        ref={trap.ref}
        onKeyDown={trap.onKeyDown}
      >
        <div className="update-header">
          <div>
            <p className="update-eyebrow">发现新版本</p>
            <h2 id="update-dialog-title">v{update.version}</h2>
          </div>
          <button
            type="button"
            className="round-button update-close"
            aria-label="关闭更新提示"
            title="关闭"
            onClick={onClose}
          >
            <X aria-hidden="true" />
          </button>
        </div>
        <div className="update-body">
          <section className="update-notes" aria-label="更新内容">
            <h3>更新内容</h3>
            <p>{update.notes || DEFAULT_NOTES}</p>
          </section>
        </div>
        <div className="update-footer">
          <button type="button" className="update-later" onClick={onClose}>
            稍后
          </button>
          <button
            type="button"
            className="update-download"
            disabled={!downloadUrl}
            onClick={() => downloadUrl && void openDownloadLink(downloadUrl)}
          >
            <Download aria-hidden="true" />
            下载新版
          </button>
        </div>
      </div>
    </div>
  );
}
