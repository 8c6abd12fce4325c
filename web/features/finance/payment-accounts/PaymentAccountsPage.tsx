// "/admin/payment-accounts": the bank accounts and mobile wallets shown to customers for direct payment.
import * as React from 'react'
import { LandmarkIcon, PlusIcon, SmartphoneIcon } from 'lucide-react'
import { toast } from 'sonner'
import { userPasses } from '@core/routing/access'
import { AccessDeniedScreen } from '@core/routing/guards'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { EditDeleteButtons } from '@ui/row-actions'
import { cn } from '@ui/utils'
import { ChoiceSelect } from '../expenses/ChoiceSelect'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { accountBody, accountFormOf, accountFormReady, fieldTexts, namesFor, withType, type AccountForm } from './accountRules'
import {
  createPaymentAccount,
  deletePaymentAccount,
  fetchPaymentAccounts,
  selectPaymentAccounts,
  updatePaymentAccount,
  type AccountType,
  type PaymentAccount,
} from './paymentAccountsSlice'
import { toastRefusal } from '@ui/refusal-toast'

export default function PaymentAccountsPage() {
  const user = useAppSelector((state) => state.auth.user)
  if (!userPasses(user, 'manage_payment_accounts')) return <AccessDeniedScreen />
  return <Accounts />
}

function Accounts() {
  const dispatch = useAppDispatch()
  const { items, loading, actionLoading } = useAppSelector(selectPaymentAccounts)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<PaymentAccount | null>(null)
  const [removing, setRemoving] = React.useState<PaymentAccount | null>(null)

  React.useEffect(() => {
    void dispatch(fetchPaymentAccounts())
  }, [dispatch])

  const toggle = async (a: PaymentAccount) => {
    const result = await dispatch(updatePaymentAccount({ id: a.id, isActive: !a.isActive }))
    if (!updatePaymentAccount.fulfilled.match(result)) toastRefusal('Failed to update status', result.payload)
  }

  const confirmDelete = async () => {
    const a = removing
    if (!a) return
    const result = await dispatch(deletePaymentAccount(a.id))
    if (deletePaymentAccount.fulfilled.match(result)) {
      setRemoving(null)
      toast.success('Payment account deleted')
    } else {
      // A refused delete keeps its dialog, so the user sees what was not removed.
      toast.error(result.payload || 'Failed to delete')
    }
  }

  const columns: DataTableColumn<PaymentAccount>[] = [
    {
      header: 'Bank / Wallet',
      render: (a) => (
        <div className="flex items-center gap-3">
          {a.type === 'wallet' ? (
            <SmartphoneIcon className="size-5 text-purple-600 dark:text-purple-400" aria-hidden />
          ) : (
            <LandmarkIcon className="size-5 text-blue-600 dark:text-blue-400" aria-hidden />
          )}
          <div>
            <div className="font-medium text-foreground">{a.bankName}</div>
            <span
              className={cn(
                'rounded-full px-2 py-0.5 text-xs font-medium',
                a.type === 'wallet'
                  ? 'bg-purple-100 text-purple-800 dark:bg-purple-950/50 dark:text-purple-300'
                  : 'bg-blue-100 text-blue-800 dark:bg-blue-950/50 dark:text-blue-300',
              )}
            >
              {a.type === 'wallet' ? 'Mobile Wallet' : 'Bank Account'}
            </span>
          </div>
        </div>
      ),
    },
    { header: 'Account Title', render: (a) => a.accountTitle },
    {
      header: 'Account Number',
      render: (a) => (
        <div className="font-mono text-sm">
          <div>{a.accountNumber}</div>
          {a.iban && <div className="text-xs text-muted-foreground">{a.iban}</div>}
        </div>
      ),
    },
    {
      header: 'Status',
      render: (a) => (
        <button
          type="button"
          aria-label={`${a.isActive ? 'Active' : 'Inactive'}: switch ${a.bankName} — ${a.accountTitle}`}
          onClick={() => void toggle(a)}
          className={cn(
            'rounded-full px-2.5 py-0.5 text-xs font-medium',
            a.isActive
              ? 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300'
              : 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-300',
          )}
        >
          {a.isActive ? 'Active' : 'Inactive'}
        </button>
      ),
    },
    {
      header: 'Actions',
      className: 'w-24 text-right',
      render: (a) => (
        <EditDeleteButtons
          name={`${a.bankName} — ${a.accountTitle}`}
          onEdit={() => {
            setEditing(a)
            setDialogOpen(true)
          }}
          onDelete={() => setRemoving(a)}
        />
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Payment Accounts</h1>
          <p className="text-sm text-muted-foreground">Bank accounts and mobile wallets shown to customers for direct payment</p>
        </div>
        <Button
          onClick={() => {
            setEditing(null)
            setDialogOpen(true)
          }}
        >
          <PlusIcon />
          Add Account
        </Button>
      </div>

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={items}
          loading={loading && items.length === 0}
          emptyMessage="No payment accounts added yet. Add a bank account or mobile wallet to get started."
          keyExtractor={(a) => a.id}
        />
      </div>

      <AccountDialog open={dialogOpen} onOpenChange={setDialogOpen} editing={editing} saving={actionLoading} />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Payment Account"
        description={`Are you sure you want to delete ${removing?.bankName ?? ''} — ${removing?.accountTitle ?? ''}? This cannot be undone.`}
      />
    </div>
  )
}

interface AccountDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: PaymentAccount | null
  saving: boolean
}

function AccountDialog({ open, onOpenChange, editing, saving }: AccountDialogProps) {
  const dispatch = useAppDispatch()
  const [form, setForm] = React.useState<AccountForm>(() => accountFormOf(editing))
  React.useEffect(() => {
    if (open) setForm(accountFormOf(editing))
  }, [open, editing])
  const set = <K extends keyof AccountForm>(key: K, value: AccountForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const texts = fieldTexts(form.type)
  const ready = accountFormReady(form)

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!ready || saving) return
    const body = accountBody(form, editing)
    const result = editing ? await dispatch(updatePaymentAccount({ id: editing.id, ...body })) : await dispatch(createPaymentAccount(body))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to save')
      return
    }
    toast.success(editing ? 'Payment account updated' : 'Payment account added')
    onOpenChange(false)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Payment Account' : 'Add Payment Account'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <ChoiceSelect
            id="account-type"
            label="Account Type *"
            value={form.type}
            choices={[
              { value: 'bank', label: 'Bank Account' },
              { value: 'wallet', label: 'Mobile Wallet' },
            ]}
            onChange={(v) => setForm((f) => withType(f, v as AccountType))}
          />
          <div className="grid gap-2">
            <Label htmlFor="account-name">{texts.name}</Label>
            <Select value={form.bankName} onValueChange={(v) => set('bankName', v)}>
              <SelectTrigger id="account-name" className="w-full" aria-label={texts.name}>
                <SelectValue placeholder={texts.namePlaceholder} />
              </SelectTrigger>
              <SelectContent>
                {namesFor(form.type).map((n) => (
                  <SelectItem key={n} value={n}>
                    {n}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="account-title">Account Title *</Label>
            <Input id="account-title" placeholder="e.g. Karachi Mobile Centre" value={form.accountTitle} onChange={(e) => set('accountTitle', e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="account-number">{texts.number}</Label>
            <Input
              id="account-number"
              placeholder={texts.numberPlaceholder}
              value={form.accountNumber}
              onChange={(e) => set('accountNumber', e.target.value)}
            />
          </div>
          {form.type === 'bank' && (
            <div className="grid gap-2">
              <Label htmlFor="account-iban">IBAN (optional)</Label>
              <Input id="account-iban" placeholder="e.g. PK36SCBL0000001123456702" value={form.iban} onChange={(e) => set('iban', e.target.value)} />
            </div>
          )}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!ready || saving}>
              {saving ? 'Saving…' : editing ? 'Save Changes' : 'Add Account'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
