// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '../useAuthStore';
import { AccountDialog } from './AccountDialog';
import { SignInScreen } from './SignInScreen';

const initial = useAuthStore.getState();

function stub(overrides: Partial<ReturnType<typeof useAuthStore.getState>>) {
  useAuthStore.setState({ ...initial, isInitialized: true, ...overrides });
}

const field = (label: string) => screen.getByLabelText(label, { exact: true }) as HTMLInputElement;

describe('sign-in screens', () => {
  beforeEach(() => stub({}));
  afterEach(() => {
    cleanup();
    useAuthStore.setState(initial, true);
  });

  it('cannot submit a register form with a 7-character password', () => {
    const register = vi.fn(async () => undefined);
    stub({ register });
    render(<SignInScreen allowGuest onContinueAsGuest={() => undefined} />);
    fireEvent.click(screen.getByRole('button', { name: 'Create account with email' }));
    fireEvent.change(field('EMAIL'), { target: { value: 'ann@example.test' } });
    fireEvent.change(field('PASSWORD'), { target: { value: '1234567' } });
    fireEvent.blur(field('PASSWORD'));
    fireEvent.change(field('CONFIRM PASSWORD'), { target: { value: '1234567' } });
    const submit = screen.getByRole('button', { name: 'Create Account' });
    expect(submit).toHaveProperty('disabled', true);
    expect(screen.getByText('Password must be at least 8 characters')).toBeTruthy();
    fireEvent.submit(submit.closest('form')!);
    expect(register).not.toHaveBeenCalled();

    fireEvent.change(field('PASSWORD'), { target: { value: '12345678' } });
    fireEvent.change(field('CONFIRM PASSWORD'), { target: { value: '12345679' } });
    fireEvent.blur(field('CONFIRM PASSWORD'));
    expect(screen.getByText("Passwords don't match")).toBeTruthy();
    fireEvent.change(field('CONFIRM PASSWORD'), { target: { value: '12345678' } });
    fireEvent.change(field('NAME'), { target: { value: '  ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create Account' }));
    expect(register).toHaveBeenCalledWith('ann@example.test', '12345678', undefined);
  });

  it('checks the login e-mail only after the field was left, and clears the error on edit', () => {
    const login = vi.fn(async () => undefined);
    stub({ login, error: 'Invalid email or password' });
    render(<SignInScreen allowGuest={false} onContinueAsGuest={() => undefined} initialMode="login" />);
    expect(screen.queryByRole('button', { name: 'Continue as guest' })).toBeNull();
    expect(screen.getByRole('alert').textContent).toBe('Invalid email or password');
    fireEvent.click(screen.getByRole('button', { name: 'Sign in with email' }));
    fireEvent.change(field('EMAIL'), { target: { value: 'ann' } });
    expect(screen.queryByText('Invalid email address')).toBeNull();
    expect(useAuthStore.getState().error).toBeNull();
    fireEvent.blur(field('EMAIL'));
    expect(screen.getByText('Invalid email address')).toBeTruthy();
    fireEvent.change(field('EMAIL'), { target: { value: 'ann@example.test' } });
    fireEvent.change(field('PASSWORD'), { target: { value: 'x' } });
    fireEvent.click(screen.getByRole('button', { name: 'Sign In' }));
    expect(login).toHaveBeenCalledWith('ann@example.test', 'x');
  });

  it('carries the login e-mail into the reset form and confirms the request', async () => {
    const forgotPassword = vi.fn(async () => undefined);
    stub({ forgotPassword });
    render(<SignInScreen allowGuest onContinueAsGuest={() => undefined} initialMode="login" />);
    fireEvent.click(screen.getByRole('button', { name: 'Sign in with email' }));
    fireEvent.change(field('EMAIL'), { target: { value: 'ann@example.test' } });
    fireEvent.click(screen.getByRole('button', { name: 'Forgot password?' }));
    expect(field('EMAIL').value).toBe('ann@example.test');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Send reset link' })));
    expect(forgotPassword).toHaveBeenCalledWith('ann@example.test');
    expect(screen.getByText('Check your email for the reset link.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Back to sign in' }));
    expect(screen.getByRole('heading', { name: 'Sign in to Vexa Terminal' })).toBeTruthy();
  });
});

describe('account dialog', () => {
  afterEach(() => {
    cleanup();
    useAuthStore.setState(initial, true);
  });

  it('upgrades a guest in place and closes once the session is no guest', async () => {
    const upgradeGuest = vi.fn(async () => {
      useAuthStore.setState({ isGuest: false, user: { id: 'g1', email: 'g@example.test', role: 'USER' } });
    });
    const register = vi.fn();
    stub({ isAuthenticated: true, isGuest: true, user: { id: 'g1', email: '', role: 'GUEST' }, accessToken: 'A', upgradeGuest, register });
    render(<AccountDialog />);
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => void window.dispatchEvent(new Event('open-auth-modal')));
    expect(screen.getByRole('heading', { name: 'Create your free account' })).toBeTruthy();
    fireEvent.change(field('EMAIL'), { target: { value: 'no-at-sign' } });
    fireEvent.blur(field('EMAIL'));
    expect(screen.getByText('Enter a valid email address')).toBeTruthy();
    fireEvent.change(field('EMAIL'), { target: { value: 'g@example.test' } });
    fireEvent.change(field('PASSWORD'), { target: { value: 'password1' } });
    fireEvent.change(field('CONFIRM PASSWORD'), { target: { value: 'password1' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Create Account' })));
    expect(upgradeGuest).toHaveBeenCalledWith('g@example.test', 'password1', undefined);
    expect(register).not.toHaveBeenCalled();
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
