import { act, render, screen } from '@testing-library/react'
import { Provider } from 'react-redux'
import { describe, expect, it } from 'vitest'
import { createStoreWith } from '@core/store'
import emailAccountsReducer, { fetchEmailAccounts, type EmailAccount } from '@core/email/emailAccountsSlice'
import { AccountSelect, useSenderAccount } from './SenderAccount'

const account = (id: string, isActive = true): EmailAccount => ({
  id,
  emailAddress: `${id}@x.com`,
  displayName: '',
  provider: 'smtp',
  isActive,
  isDefault: false,
  lastError: null,
  signatureHtml: null,
})

let pick: (id: string) => void = () => {}
function Harness() {
  const { active, accountId, setAccountId } = useSenderAccount()
  pick = setAccountId
  return (
    <>
      <p data-testid="picked">{accountId || 'none'}</p>
      <p data-testid="active">{active.map((a) => a.id).join(',')}</p>
      <AccountSelect id="from" label="From" placeholder="Select account" accounts={active} value={accountId} onChange={setAccountId} />
    </>
  )
}

describe('useSenderAccount', () => {
  it('offers only active accounts, picks the first once they arrive and keeps a later pick', async () => {
    const store = createStoreWith({ admin: { emailAccounts: emailAccountsReducer } })
    render(
      <Provider store={store}>
        <Harness />
      </Provider>,
    )
    expect(screen.getByTestId('picked').textContent).toBe('none')
    expect(screen.getByRole('combobox', { name: 'From' }).textContent).toBe('Select account')
    await act(async () => {
      store.dispatch(fetchEmailAccounts.fulfilled([account('off', false), account('a'), account('b')], 'load'))
    })
    expect(screen.getByTestId('active').textContent).toBe('a,b')
    expect(screen.getByTestId('picked').textContent).toBe('a')
    expect(screen.getByRole('combobox', { name: 'From' }).textContent).toBe('a@x.com')
    await act(async () => pick('b'))
    await act(async () => {
      store.dispatch(fetchEmailAccounts.fulfilled([account('a'), account('b')], 'again'))
    })
    expect(screen.getByTestId('picked').textContent).toBe('b')
  })
})
