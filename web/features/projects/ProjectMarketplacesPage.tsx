// "/admin/project-marketplaces": the sales channels the project form offers for e-commerce projects.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Field } from '@ui/field'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { EditDeleteButtons } from '@ui/row-actions'
import { Skeletons } from '@ui/skeletons'
import { NamedColourDialog, SwatchPicker } from '@ui/swatch-picker'
import { toasted } from '@ui/toasted'
import {
  createProjectMarketplace,
  deleteProjectMarketplace,
  fetchProjectMarketplaces,
  selectProjectMarketplaces,
  selectProjectMarketplacesActionLoading,
  selectProjectMarketplacesLoading,
  updateProjectMarketplace,
  type MarketplaceBody,
  type ProjectMarketplace,
} from './projectMarketplacesSlice'

export const marketplaceColours = [
  '#3b82f6', '#10b981', '#f59e0b', '#ef4444', '#8b5cf6', '#ec4899', '#14b8a6', '#f97316', '#6366f1', '#84cc16',
] as const
export const defaultMarketplaceColour = marketplaceColours[0]

interface MarketplaceDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: ProjectMarketplace | null
  saving: boolean
  onSave: (body: MarketplaceBody) => Promise<boolean>
}

function MarketplaceDialog({ open, onOpenChange, editing, saving, onSave }: MarketplaceDialogProps) {
  return (
    <NamedColourDialog
      open={open}
      onOpenChange={onOpenChange}
      editing={editing}
      fallback={defaultMarketplaceColour}
      saving={saving}
      onSave={onSave}
      title={editing ? 'Edit Marketplace' : 'Add Marketplace'}
      submitLabel={editing ? 'Update' : 'Create'}
    >
      {({ name, setName, description, setDescription, color, setColor }) => (
        <>
          <Field id="marketplace-name" label="Name *">
            <Input id="marketplace-name" placeholder="e.g. TikTok Shop" value={name} onChange={(e) => setName(e.target.value)} />
          </Field>
          <Field id="marketplace-description" label="Description">
            <Input
              id="marketplace-description"
              placeholder="Optional note"
              value={description}
              onChange={(e) => setDescription(e.target.value)}
            />
          </Field>
          <SwatchPicker
            swatches={marketplaceColours}
            value={color}
            onChange={setColor}
            className="gap-1.5"
            rowClassName="items-center"
            swatchClassName="size-6 transition-transform"
            chosenClassName="scale-125 ring-2 ring-foreground ring-offset-2"
          />
        </>
      )}
    </NamedColourDialog>
  )
}

export default function ProjectMarketplacesPage() {
  const dispatch = useAppDispatch()
  const items = useAppSelector(selectProjectMarketplaces)
  const loading = useAppSelector(selectProjectMarketplacesLoading)
  const actionLoading = useAppSelector(selectProjectMarketplacesActionLoading)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<ProjectMarketplace | null>(null)
  const [removing, setRemoving] = React.useState<ProjectMarketplace | null>(null)

  const reload = React.useCallback(() => void dispatch(fetchProjectMarketplaces()), [dispatch])
  React.useEffect(reload, [reload])

  const openDialog = (marketplace: ProjectMarketplace | null) => {
    setEditing(marketplace)
    setDialogOpen(true)
  }

  const save = async (body: MarketplaceBody) => {
    const request = editing ? dispatch(updateProjectMarketplace({ id: editing.id, ...body })) : dispatch(createProjectMarketplace(body))
    const ok = await toasted(request, editing ? 'Marketplace updated' : 'Marketplace created', 'Failed to save')
    if (ok) reload()
    return ok
  }

  const confirmDelete = async () => {
    if (!removing) return
    const ok = await toasted(dispatch(deleteProjectMarketplace(removing.id)), 'Marketplace deleted', 'Failed to delete')
    setRemoving(null)
    if (ok) reload()
  }

  const addButton = (
    <Button onClick={() => openDialog(null)}>
      <PlusIcon />
      Add Marketplace
    </Button>
  )

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Marketplaces" line="Manage your sales channels — TikTok, Daraz, Amazon, etc." action={addButton} />
      {loading && items.length === 0 ? (
        <Skeletons count={4} block="h-14 rounded-lg" />
      ) : items.length === 0 ? (
        <div className="flex flex-col items-center gap-3 rounded-lg border border-dashed border-border py-12 text-sm text-muted-foreground">
          No marketplaces yet. Add your first sales channel.
          {addButton}
        </div>
      ) : (
        <ul className="divide-y divide-border rounded-lg border border-border bg-card" aria-label="Marketplaces">
          {items.map((m) => (
            <li key={m.id} className="flex items-center gap-3 px-4 py-3">
              <span className="size-3 shrink-0 rounded-full" style={{ backgroundColor: m.color || defaultMarketplaceColour }} aria-hidden />
              <div className="min-w-0 flex-1">
                <p className="font-medium text-foreground">{m.name}</p>
                {m.description && <p className="truncate text-sm text-muted-foreground">{m.description}</p>}
              </div>
              <EditDeleteButtons name={m.name} onEdit={() => openDialog(m)} onDelete={() => setRemoving(m)} />
            </li>
          ))}
        </ul>
      )}
      <MarketplaceDialog open={dialogOpen} onOpenChange={setDialogOpen} editing={editing} saving={actionLoading} onSave={save} />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Marketplace"
        description={`Are you sure you want to delete "${removing?.name ?? ''}"? Projects using this marketplace will keep their existing value.`}
      />
    </div>
  )
}
