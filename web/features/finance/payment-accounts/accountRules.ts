// Rules of the payment accounts form: the names offered per type, its texts, when Save is enabled and the
// body it sends.
import type { AccountBody, AccountType, PaymentAccount } from './paymentAccountsSlice'

export const bankNames: readonly string[] = [
  'Alfalah Bank',
  'HBL',
  'MCB',
  'UBL',
  'Meezan Bank',
  'Bank Al-Habib',
  'Habib Metro',
  'Allied Bank',
  'Faysal Bank',
  'Standard Chartered',
]
export const walletNames: readonly string[] = ['EasyPaisa', 'JazzCash', 'NayaPay', 'SadaPay', 'Raast']

export const namesFor = (type: AccountType) => (type === 'bank' ? bankNames : walletNames)

export interface AccountForm {
  type: AccountType
  bankName: string
  accountTitle: string
  accountNumber: string
  iban: string
}

export const emptyAccountForm: AccountForm = { type: 'bank', bankName: '', accountTitle: '', accountNumber: '', iban: '' }

export function accountFormOf(account: PaymentAccount | null): AccountForm {
  if (!account) return emptyAccountForm
  return {
    type: account.type,
    bankName: account.bankName,
    accountTitle: account.accountTitle,
    accountNumber: account.accountNumber,
    iban: account.iban ?? '',
  }
}

/** A change of type clears the chosen name (the lists differ). */
export function withType(form: AccountForm, type: AccountType): AccountForm {
  return type === form.type ? form : { ...form, type, bankName: '' }
}

/** Save needs the name, the title and the number, none blank after trimming. */
export function accountFormReady(form: AccountForm): boolean {
  return form.bankName.trim() !== '' && form.accountTitle.trim() !== '' && form.accountNumber.trim() !== ''
}

/** The body: texts trimmed; the IBAN for banks only, null when empty; a new account starts active. */
export function accountBody(form: AccountForm, editing: PaymentAccount | null): AccountBody {
  const iban = form.type === 'bank' ? form.iban.trim() : ''
  return {
    type: form.type,
    bankName: form.bankName.trim(),
    accountTitle: form.accountTitle.trim(),
    accountNumber: form.accountNumber.trim(),
    iban: iban === '' ? null : iban,
    isActive: editing ? editing.isActive : true,
  }
}

export function fieldTexts(type: AccountType) {
  return type === 'bank'
    ? { name: 'Bank Name *', namePlaceholder: 'Select bank', number: 'Account Number *', numberPlaceholder: 'e.g. 1234567890123' }
    : { name: 'Wallet Name *', namePlaceholder: 'Select wallet', number: 'Phone / Account Number *', numberPlaceholder: 'e.g. 03001234567' }
}
