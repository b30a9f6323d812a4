// @vitest-environment jsdom
// jsdom: focus handed back to an element added outside the tree, which happy-dom does not follow.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { UpdateDialog } from './UpdateDialog';

afterEach(cleanup);

describe('the update dialog', () => {
  it('shows the version and notes, and closes by either button', () => {
    const onClose = vi.fn();
    render(
      <UpdateDialog
        update={{ version: '0.0.2', releaseDate: null, notes: '修复问题', downloadUrl: 'https://x.test/a' }}
        onClose={onClose}
      />,
    );
    expect(screen.getByRole('dialog', { name: 'v0.0.2' })).toBeTruthy();
    expect(screen.getByText('修复问题')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '关闭更新提示' }));
    fireEvent.click(screen.getByRole('button', { name: '稍后' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('falls back to the standard notes and disables the download without a link', () => {
    render(<UpdateDialog update={{ version: '0.0.2', releaseDate: null, notes: '' }} onClose={() => {}} />);
    expect(screen.getByText('这个版本包含稳定性和体验改进。')).toBeTruthy();
    expect(screen.getByRole('button', { name: '下载新版' })).toHaveProperty('disabled', true);
  });

  it('holds the keyboard while open and hands focus back when closed', () => {
    const opener = document.body.appendChild(document.createElement('button'));
    opener.focus();
    const update = { version: '0.0.2', releaseDate: null, notes: '', downloadUrl: 'https://x.test/a' };
    const { unmount } = render(<UpdateDialog update={update} onClose={() => {}} />);
    const close = screen.getByRole('button', { name: '关闭更新提示' });
    const download = screen.getByRole('button', { name: '下载新版' });
    expect(document.activeElement).toBe(close);
    download.focus();
    fireEvent.keyDown(download, { key: 'Tab' });
    expect(document.activeElement).toBe(close);
    fireEvent.keyDown(close, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(download);
    // Effect clean-ups of an unmounted tree run when the runtime next settles.
    act(() => unmount());
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });
});
