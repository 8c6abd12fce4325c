import { describe, expect, it } from 'vitest'
import { accountBody, accountFormReady, emptyAccountForm, withType, type AccountForm } from './accountRules'
import type { PaymentAccount } from './paymentAccountsSlice'

const bank: AccountForm = { type: 'bank', bankName: 'HBL', accountTitle: ' Demo Shop ', accountNumber: ' 0123 ', iban: ' PK36HABB0001234567890123 ' }

describe('payment account form', () => {
  it('switching bank and wallet clears the name and nothing else', () => {
    const wallet = withType(bank, 'wallet')
    expect(wallet).toEqual({ ...bank, type: 'wallet', bankName: '' })
    expect(withType(wallet, 'wallet')).toBe(wallet)
    expect(withType(wallet, 'bank').bankName).toBe('')
  })

  it('a wallet sends iban null whatever was typed; a bank the trimmed IBAN, or null when blank', () => {
    expect(accountBody({ ...bank, type: 'wallet', bankName: 'JazzCash' }, null)).toEqual({
      type: 'wallet', bankName: 'JazzCash', accountTitle: 'Demo Shop', accountNumber: '0123', iban: null, isActive: true,
    })
    expect(accountBody(bank, null).iban).toBe('PK36HABB0001234567890123')
    expect(accountBody({ ...bank, iban: '   ' }, null).iban).toBeNull()
  })

  it('an edit keeps the account own active state', () => {
    const stored: PaymentAccount = { id: 'a1', type: 'bank', bankName: 'HBL', accountTitle: 'T', accountNumber: '1', iban: null, isActive: false }
    expect(accountBody(bank, stored).isActive).toBe(false)
    expect(accountBody(bank, null).isActive).toBe(true)
  })

  it.each([
    [bank, true],
    [emptyAccountForm, false],
    [{ ...bank, bankName: '' }, false],
    [{ ...bank, accountTitle: '   ' }, false],
    [{ ...bank, accountNumber: '\t ' }, false],
    [{ ...bank, iban: '' }, true],
  ])('Save enabled for %o: %s', (form, ready) => {
    expect(accountFormReady(form)).toBe(ready)
  })
})
