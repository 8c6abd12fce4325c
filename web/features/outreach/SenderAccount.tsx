// The mailbox an outreach page sends from: the active accounts, the one picked, and its picker.
import * as React from 'react'
import { useAppSelector } from '@core/store'
import { activeAccountsOf, selectEmailAccounts, selectEmailAccountsLoading, type EmailAccount } from '@core/email/emailAccountsSlice'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'

/** The active accounts and the id sent from: the first active account until one is picked. */
export function useSenderAccount() {
  const active = activeAccountsOf(useAppSelector(selectEmailAccounts))
  const loading = useAppSelector(selectEmailAccountsLoading)
  const [accountId, setAccountId] = React.useState('')
  const firstActive = active[0]?.id ?? ''
  React.useEffect(() => {
    if (!accountId && firstActive) setAccountId(firstActive)
  }, [accountId, firstActive])
  // none: the accounts have answered and none is active (not while they load).
  return { active, none: !loading && active.length === 0, accountId, setAccountId }
}

export function AccountSelect({
  id,
  label,
  placeholder,
  accounts,
  value,
  onChange,
}: {
  id?: string
  label: string
  placeholder: string
  accounts: EmailAccount[]
  value: string
  onChange: (id: string) => void
}) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger id={id} aria-label={label} className="w-full">
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {accounts.map((a) => (
          <SelectItem key={a.id} value={a.id}>
            {a.emailAddress}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  )
}
